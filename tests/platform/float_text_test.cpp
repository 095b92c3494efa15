/*
 * Checks three text layouts of a double, which share the same shortest digits that read back to
 * the same value. The document layout is purely positional, the description layout adds .0 to
 * whole numbers, and the JSON layout also changes to an exponent for very large or small values. A
 * second test walks the edges where that change happens.
 */
#include "platform/float_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varno::platform {
namespace {

struct FloatCase {
  double value;
  std::string document;
  std::string description;
  std::string json;
};

// 5e-324 has its only digit at the 324th decimal place, hence 323 zeros and then the 5.
const std::string kTiniestDigits = "0." + std::string(323, '0') + "5";
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(FloatText, EveryLayoutStartsFromTheShortestDigits) {
  // The double nearest to 1e23 lies slightly below it, yet the shortest digits are a single 1.
  // Negative zero keeps its sign in all three layouts.
  const FloatCase cases[] = {
      {1.0, "1", "1.0", "1.0"},
      {0.1, "0.1", "0.1", "0.1"},
      {1e23, "100000000000000000000000", "100000000000000000000000.0", "1e23"},
      {1e-7, "0.0000001", "0.0000001", "1e-7"},
      {1e16, "10000000000000000", "10000000000000000.0", "1e16"},
      {1e17, "100000000000000000", "100000000000000000.0", "1e17"},
      {1e21, "1000000000000000000000", "1000000000000000000000.0", "1e21"},
      {123456789012345680.0, "123456789012345680", "123456789012345680.0", "1.2345678901234568e17"},
      {-0.0, "-0", "-0.0", "-0.0"},
      {0.0, "0", "0.0", "0.0"},
      {5e-324, kTiniestDigits, kTiniestDigits, "5e-324"},
      {kInf, "inf", "inf", "inf"},
      {-kInf, "-inf", "-inf", "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN", "NaN"},
      {-2.5, "-2.5", "-2.5", "-2.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(document_float_text(c.value), c.document);
    EXPECT_EQ(float_description_text(c.value), c.description);
    EXPECT_EQ(json_float_text(c.value), c.json);
  }
}

// The JSON layout switches form at the edges of its positional ranges.
TEST(FloatText, JsonLayoutBoundaries) {
  // Some inputs are not exact doubles: 12345678901234567 is odd and above 2^53, where only even
  // numbers exist, so it is held and printed as ending in 568.
  const std::pair<double, std::string> cases[] = {
      {1e15, "1000000000000000.0"},  // point after the 16th digit: positional
      {1e10, "10000000000.0"},
      {1234.5, "1234.5"},
      {1234567890123456.7, "1234567890123456.8"},
      {12345678901234567.0, "1.2345678901234568e16"},  // point after the 17th digit
      {0.0001, "0.0001"},
      {1e-5, "0.00001"},  // four leading zeros: positional
      {1e-6, "1e-6"},     // five: exponent
      {1.5e-7, "1.5e-7"},
      {1.5e300, "1.5e300"},
      {2.0, "2.0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(json_float_text(value), text) << text;
}

}  // namespace
}  // namespace varno::platform
