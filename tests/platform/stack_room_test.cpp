#include "platform/stack_room.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "support/small_stack.hpp"

namespace varno::platform {
namespace {

// A recursion whose frames are deliberately large, so that a few thousand
// levels are far more than a small stack holds.
std::uint64_t deep_sum(std::uint64_t depth) {
  volatile char ballast[1024];
  ballast[0] = static_cast<char>(depth);
  if (depth == 0) return static_cast<std::uint64_t>(ballast[0]);
  return with_stack_room([&] { return depth + deep_sum(depth - 1); });
}

int throw_at_bottom(int depth) {
  volatile char ballast[1024];
  ballast[0] = 0;
  if (depth == 0) throw std::runtime_error("bottom");
  return with_stack_room([&] { return throw_at_bottom(depth - 1) + ballast[0]; });
}

TEST(StackRoom, DeepRecursionOnASmallStackMovesToFreshStacks) {
  std::uint64_t sum = 0;
  test_support::run_on_small_stack([&] { sum = deep_sum(20000); });
  EXPECT_EQ(sum, std::uint64_t{20000} * 20001 / 2);
}

TEST(StackRoom, AnExceptionFromAFreshStackReachesTheCaller) {
  test_support::run_on_small_stack([] { EXPECT_THROW(throw_at_bottom(5000), std::runtime_error); });
}

TEST(StackRoom, StackLeftShrinksAsFramesGrow) {
  const std::size_t outer = stack_left();
  const std::size_t inner = with_stack_room([] {
    volatile char ballast[4096];
    ballast[0] = 1;
    return stack_left() + static_cast<std::size_t>(ballast[0] - 1);
  });
  EXPECT_GT(outer, 0u);
  EXPECT_LT(inner, outer);
}

}  // namespace
}  // namespace varno::platform
