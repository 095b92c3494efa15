/*
 * Checks how single scalar tokens become tree values or errors, calling the conversion functions
 * directly with hand-picked spans instead of parsing a document. The date-time cases run through
 * one loop, where an empty expected display sends a case to the failure checks and a filled one to
 * the success checks. The integer, float and string conversions are then called one by one. The
 * point to watch throughout is which of the two spans ends up on the value and which on the error.
 */
#include "varno-document-tree-syntax/scalar_value.hpp"

#include <gtest/gtest.h>

#include "varno-document/tree_display.hpp"

namespace varno::document_tree {
namespace {

using document::DocumentTreeErrorKind;
using document::ValueKind;
using text::TomlVersion;

// The two spans differ at both ends, and the token lies inside the node, so an assertion on a
// range can tell which of them a conversion used.
constexpr text::Span kToken{4, 20};
constexpr text::Span kNode{2, 30};

struct DateTimeCase {
  ValueKind kind;
  std::string_view text;
  TomlVersion version;
  std::string_view display;  // empty when the conversion fails
  std::string_view message;  // the error's message when it fails
};

TEST(DateTimeValue, VersionRulesShapesAndRanges) {
  // The version rule comes before the check of the shape: 1979-05-27T07:32.5 fails on its missing
  // seconds under v1.0.0, while under v1.1.0 the seconds may be left out and the same text fails
  // on the leftover fraction. Where missing seconds are allowed the display fills them in, so
  // 07:32 becomes 07:32:00.
  const std::vector<DateTimeCase> cases = {
      {ValueKind::OffsetDateTime, "1979-05-27T07:32Z", TomlVersion::V1_0_0, "",
       "invalid offset date time: optional seconds are allowed in TOML v1.1.0 or later"},
      {ValueKind::OffsetDateTime, "1979-05-27T07:32Z", TomlVersion::V1_1_0, "1979-05-27T07:32:00Z", ""},
      {ValueKind::LocalTime, "07:32", TomlVersion::V1_0_0, "",
       "invalid local time: optional seconds are allowed in TOML v1.1.0 or later"},
      {ValueKind::LocalTime, "07:32", TomlVersion::V1_1_0_Preview, "07:32:00", ""},
      {ValueKind::LocalTime, "07:32.5", TomlVersion::V1_1_0, "", "invalid date-time: date-time string is too long"},
      // A fraction needs its seconds in a date-time too.
      {ValueKind::LocalDateTime, "1979-05-27T07:32.5", TomlVersion::V1_1_0, "",
       "invalid date-time: date-time string is too long"},
      {ValueKind::LocalDateTime, "1979-05-27T07:32.5", TomlVersion::V1_0_0, "",
       "invalid local date time: optional seconds are allowed in TOML v1.1.0 or later"},
      {ValueKind::LocalDate, "1979-02-29", TomlVersion::V1_0_0, "", "invalid date-time: day must be between 1 and 28"},
      {ValueKind::LocalDate, "2000-02-29", TomlVersion::V1_0_0, "2000-02-29", ""},
      {ValueKind::LocalDateTime, "1979-05-27T07:32:00Z", TomlVersion::V1_0_0, "",
       "invalid date-time: expected LocalDateTime"},
      {ValueKind::LocalTime, "07:32:00,5", TomlVersion::V1_1_0, "", "invalid date-time: date-time string is too long"},
      // The minutes end the text; a lowercase or space delimiter.
      {ValueKind::LocalDateTime, "1979-05-27t07:32", TomlVersion::V1_1_0, "1979-05-27T07:32:00", ""},
      {ValueKind::LocalDateTime, "1979-05-27 07:32", TomlVersion::V1_0_0, "",
       "invalid local date time: optional seconds are allowed in TOML v1.1.0 or later"},
      {ValueKind::OffsetDateTime, "1979-05-27 07:32:00.999999-07:00", TomlVersion::V1_0_0,
       "1979-05-27T07:32:00.999999-07:00", ""},
      // With its seconds written, the text is parsed as it stands: any of the
      // three delimiters, and the ranges of the date and the time checked.
      {ValueKind::OffsetDateTime, "1979-05-27t07:32:00z", TomlVersion::V1_0_0, "1979-05-27T07:32:00Z", ""},
      {ValueKind::LocalDateTime, "1979-02-30T07:32:00", TomlVersion::V1_1_0, "",
       "invalid date-time: day must be between 1 and 28"},
      {ValueKind::OffsetDateTime, "1979-05-27 24:00:00Z", TomlVersion::V1_0_0, "",
       "invalid date-time: hour must be between 0 and 24"},
  };
  for (const DateTimeCase& c : cases) {
    const ScalarConversion result = date_time_value(c.kind, c.text, c.version, kToken, kNode);
    if (c.display.empty()) {
      ASSERT_TRUE(result.error.has_value()) << c.text;
      EXPECT_EQ(document::document_tree_error_message(*result.error), c.message) << c.text;
      // A failed date-time points its error at the token, while the Incomplete value left in its
      // place covers the whole node.
      EXPECT_EQ(result.error->range, kToken) << c.text;
      EXPECT_EQ(result.value.kind(), ValueKind::Incomplete);
      EXPECT_EQ(result.value.range(), kNode);
    } else {
      ASSERT_FALSE(result.error.has_value()) << c.text << ": " << *result.error;
      EXPECT_EQ(result.value.kind(), c.kind);
      EXPECT_EQ(document::format_document_value(result.value), c.display);
      EXPECT_EQ(result.value.range(), kToken);
    }
  }
}

TEST(ScalarValue, FailuresSpanTheNode) {
  // The text is 2^63, one more than the largest signed 64-bit integer, 9223372036854775807. Unlike
  // a date-time failure, this error spans the node and not the token.
  const ScalarConversion integer = integer_value("9223372036854775808", document::IntegerKind::Decimal, kToken, kNode);
  ASSERT_TRUE(integer.error.has_value());
  EXPECT_EQ(integer.error->kind, DocumentTreeErrorKind::ParseIntError);
  EXPECT_EQ(integer.error->range, kNode);
  EXPECT_EQ(integer.value.range(), kNode);

  const ScalarConversion floating = float_value("01.5", kToken, kNode);
  ASSERT_TRUE(floating.error.has_value());
  EXPECT_EQ(document::document_tree_error_message(*floating.error), "invalid float: Leading zeros are not allowed");

  // The string conversion takes the outcome of decoding, here an error, so no source text is
  // needed to reach its failure path.
  const ScalarConversion string = string_value(toml_text::TomlTextError::InvalidEscapeSequence,
                                               document::StringKind::BasicString, kToken, kNode);
  ASSERT_TRUE(string.error.has_value());
  EXPECT_EQ(document::document_tree_error_message(*string.error), "invalid string: invalid escape sequence");
  EXPECT_EQ(string.error->range, kNode);

  // Digits of either case and an underscore between digits are accepted. The kind stays
  // Hexadecimal, so the notation of the source is not lost, and a success takes the token's span.
  const ScalarConversion hex = integer_value("0xDEAD_beef", document::IntegerKind::Hexadecimal, kToken, kNode);
  ASSERT_FALSE(hex.error.has_value());
  EXPECT_EQ(hex.value.as_integer().value, 3'735'928'559);
  EXPECT_EQ(hex.value.as_integer().kind, document::IntegerKind::Hexadecimal);
  EXPECT_EQ(hex.value.range(), kToken);
}

}  // namespace
}  // namespace varno::document_tree
