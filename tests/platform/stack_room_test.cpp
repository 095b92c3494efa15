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

// The same with the bound of the walk's stack kept by the walk.
std::uint64_t bounded_sum(StackBound& bound, std::uint64_t depth) {
  volatile char ballast[1024];
  ballast[0] = static_cast<char>(depth);
  if (depth == 0) return static_cast<std::uint64_t>(ballast[0]);
  return with_stack_room(bound, [&] { return depth + bounded_sum(bound, depth - 1); });
}

int bounded_throw(StackBound& bound, int depth) {
  volatile char ballast[1024];
  ballast[0] = 0;
  if (depth == 0) throw std::runtime_error("bottom");
  return with_stack_room(bound, [&] { return bounded_throw(bound, depth - 1) + ballast[0]; });
}

TEST(StackRoom, DeepRecursionOnASmallStackMovesToFreshStacks) {
  std::uint64_t sum = 0;
  test_support::run_on_small_stack([&] { sum = deep_sum(20000); });
  EXPECT_EQ(sum, std::uint64_t{20000} * 20001 / 2);
}

TEST(StackRoom, AnExceptionFromAFreshStackReachesTheCaller) {
  test_support::run_on_small_stack([] { EXPECT_THROW(throw_at_bottom(5000), std::runtime_error); });
}

TEST(StackRoom, AKeptBoundFollowsTheWalkToFreshStacksAndBack) {
  StackBound bound;
  EXPECT_FALSE(bound.has_room());  // nothing looked up yet
  for (int walk = 0; walk < 2; ++walk) {
    // The second walk starts on another thread with the bound of the first
    // one's stack, which must not count as room here.
    std::uint64_t sum = 0;
    bool room_after = false;
    test_support::run_on_small_stack([&] {
      sum = bounded_sum(bound, 20000);
      room_after = bound.has_room();
    });
    EXPECT_EQ(sum, std::uint64_t{20000} * 20001 / 2);
    EXPECT_TRUE(room_after);  // the small stack's own bound again
    EXPECT_FALSE(bound.has_room());
  }
  bool room_after = false;
  test_support::run_on_small_stack([&] {
    EXPECT_THROW(bounded_throw(bound, 5000), std::runtime_error);
    room_after = bound.has_room();
  });
  EXPECT_TRUE(room_after);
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
