/*
 * Checks that a result type reports success or failure correctly, even when value and error share
 * one type or there is no value.
 */
#include "platform/expected.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::platform {
namespace {

TEST(Expected, HoldsValueOrErrorEvenOfTheSameType) {
  Expected<std::string, std::string> ok = std::string("value");
  Expected<std::string, std::string> failed = unexpected(std::string("error"));
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(*ok, "value");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "error");
}

TEST(Expected, VoidCarriesOnlyAnError) {
  // Default construction means success, as there is no value to pass.
  Expected<void, int> ok;
  Expected<void, int> failed = unexpected(7);
  EXPECT_TRUE(ok);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), 7);
}

}  // namespace
}  // namespace varno::platform
