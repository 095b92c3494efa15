/*
 * Checks how the text of integer and float literals becomes numbers, and which error each
 * malformed text yields. Both tests are table driven: a row pairs input text with an expected
 * value or error, and a loop feeds it to the parser and compares the outcome. Rows share no state,
 * so their order does not matter, and the failing text is streamed into the message to identify
 * the row.
 */
#include "varno-document-tree-syntax/number_literal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varno::document_tree {
namespace {

using document::FloatParseError;
using document::IntegerKind;
using document::IntegerParseError;

TEST(IntegerLiteral, ValuesAndTheFourFailures) {
  struct Case {
    std::string_view text;
    IntegerKind kind;
    // Compared only when error is empty; failure rows put 0 here as a filler.
    std::int64_t value;
    std::optional<IntegerParseError> error;
  };
  // The range limits come in pairs: magnitude 9223372036854775808 is accepted with a minus sign
  // but overflows without one. Hexadecimal text is a magnitude, not a bit pattern, so
  // 0xFFFFFFFFFFFFFFFF is PosOverflow rather than -1.
  const std::vector<Case> cases = {
      {"0b1010", IntegerKind::Binary, 10, {}},
      {"0o755", IntegerKind::Octal, 493, {}},
      {"0xDEAD_beef", IntegerKind::Hexadecimal, 3'735'928'559, {}},
      {"+17", IntegerKind::Decimal, 17, {}},
      {"-0", IntegerKind::Decimal, 0, {}},
      {"1_000", IntegerKind::Decimal, 1000, {}},
      {"9223372036854775807", IntegerKind::Decimal, std::numeric_limits<std::int64_t>::max(), {}},
      {"-9223372036854775808", IntegerKind::Decimal, std::numeric_limits<std::int64_t>::min(), {}},
      {"0x7FFFFFFFFFFFFFFF", IntegerKind::Hexadecimal, std::numeric_limits<std::int64_t>::max(), {}},
      {"9223372036854775808", IntegerKind::Decimal, 0, IntegerParseError::PosOverflow},
      {"-9223372036854775809", IntegerKind::Decimal, 0, IntegerParseError::NegOverflow},
      {"0xFFFFFFFFFFFFFFFF", IntegerKind::Hexadecimal, 0, IntegerParseError::PosOverflow},
      {"0x8000000000000000", IntegerKind::Hexadecimal, 0, IntegerParseError::PosOverflow},
      {"+0x1F", IntegerKind::Hexadecimal, 0, IntegerParseError::InvalidDigit},  // "+0" taken as the prefix
      {"0x", IntegerKind::Hexadecimal, 0, IntegerParseError::Empty},
      {"+", IntegerKind::Decimal, 0, IntegerParseError::InvalidDigit},
      {"0b102", IntegerKind::Binary, 0, IntegerParseError::InvalidDigit},
  };
  for (const Case& c : cases) {
    const auto result = parse_integer_literal(c.text, c.kind);
    if (c.error) {
      // ASSERT leaves the test at once, so error() is not read from a result that holds a value;
      // the remaining rows are then skipped.
      ASSERT_FALSE(result.has_value()) << c.text;
      EXPECT_EQ(result.error(), *c.error) << c.text;
    } else {
      ASSERT_TRUE(result.has_value()) << c.text;
      EXPECT_EQ(*result, c.value) << c.text;
    }
  }
  // The failure met first in reading order is the one told.
  EXPECT_EQ(parse_int64("99999999999999999999x", 10).error(), IntegerParseError::PosOverflow);
  EXPECT_EQ(parse_int64("", 10).error(), IntegerParseError::Empty);
}

TEST(FloatLiteral, ValuesAndFailures) {
  // Magnitudes out of range are not errors: 1e400 becomes infinity and 1e-400 becomes zero.
  // Doubles near 9007199254740993 are 2 apart, so it lies midway between ...992 and ...994.
  const std::vector<std::pair<std::string_view, double>> values = {
      {"1_000.5", 1000.5}, {"0.5", 0.5},     {"-0.0", -0.0},    {"0e1", 0.0},
      {"0E1", 0.0},        {"1e05", 1e5},    {"+1.5", 1.5},     {"6.626e-34", 6.626e-34},
      {"1e400", std::numeric_limits<double>::infinity()},       {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0.0},     {"inf", std::numeric_limits<double>::infinity()},
      {"+inf", std::numeric_limits<double>::infinity()},        {"-inf", -std::numeric_limits<double>::infinity()},
      // Correct rounding: the halfway case rounds to even.
      {"9007199254740993", 9007199254740992.0}, {"0.1", 0.1},
  };
  for (const auto& [text, expected] : values) {
    const auto result = parse_float_literal(text);
    ASSERT_TRUE(result.has_value()) << text;
    EXPECT_EQ(*result, expected) << text;
    // -0.0 == 0.0 holds, so the equality check alone would let a lost minus sign through.
    EXPECT_EQ(std::signbit(*result), std::signbit(expected)) << text;
  }
  // NaN compares unequal even to itself, so these texts cannot go in the table above.
  for (const std::string_view text : {"nan", "+nan", "-nan"}) EXPECT_TRUE(std::isnan(*parse_float_literal(text)));

  // An underscore needs a digit on both sides, so 1_.5 fails at the point. The leading zero rule
  // looks past the sign and spares exponents: -01.5 fails, while 1e05 is accepted above.
  const std::vector<std::pair<std::string_view, FloatParseError>> failures = {
      {"1__0.5", FloatParseError::UnderscoreNotBetweenDigits}, {"_1.0", FloatParseError::UnderscoreNotBetweenDigits},
      {"1.0_", FloatParseError::UnderscoreNotBetweenDigits},   {"1_.5", FloatParseError::UnderscoreNotBetweenDigits},
      {"1e_5", FloatParseError::UnderscoreNotBetweenDigits},   {"01.5", FloatParseError::LeadingZeros},
      {"-01.5", FloatParseError::LeadingZeros},                {"+01.5", FloatParseError::LeadingZeros},
      {"00e1", FloatParseError::LeadingZeros},                 {"007e1", FloatParseError::LeadingZeros},
      {"", FloatParseError::Empty},                            {"1.5e", FloatParseError::Invalid},
      {"+-1.0", FloatParseError::Invalid},                     {"+", FloatParseError::Invalid},
  };
  for (const auto& [text, error] : failures) {
    const auto result = parse_float_literal(text);
    ASSERT_FALSE(result.has_value()) << text;
    EXPECT_EQ(result.error(), error) << text;
  }
}

}  // namespace
}  // namespace varno::document_tree
