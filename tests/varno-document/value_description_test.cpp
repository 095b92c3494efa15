/*
 * Pins the exact wording of descriptions of document values and of the error that refuses a value
 * where none is expected. A null pointer passes `document_value_invalid_type`, while each value in
 * the table must give an error built from a fixed prefix, its description and ", expected unit".
 * In that error a date or time is just "newtype struct"; the kind-specific names come from
 * `describe_document_value` with `DateTimeWording::ByKind`. String escaping is tested apart, on
 * `describe_string`.
 */
#include "varno-document/value_description.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace varno::document {
namespace {

using date_time::LocalDate;
using date_time::LocalTime;

TEST(DocumentValueInvalidType, NoValueIsFine) { EXPECT_TRUE(document_value_invalid_type(nullptr)); }

TEST(DocumentValueInvalidType, DescribesTheValue) {
  const double inf = std::numeric_limits<double>::infinity();
  // Floats are expected without an exponent and with a fractional part, so 1e23 is 1, twenty-three
  // zeros and `.0`. Negative zero keeps its sign, and a hexadecimal integer is still shown in
  // decimal.
  const std::vector<std::pair<DocumentValue, std::string>> cases = {
      {DocumentValue(true), "boolean `true`"},
      {DocumentValue(DocumentInteger{-42, IntegerKind::Hexadecimal}), "integer `-42`"},
      {DocumentValue(1.0), "floating point `1.0`"},
      {DocumentValue(1.5), "floating point `1.5`"},
      {DocumentValue(-0.0), "floating point `-0.0`"},
      {DocumentValue(0.1), "floating point `0.1`"},
      {DocumentValue(1e23), "floating point `100000000000000000000000.0`"},
      {DocumentValue(1e-7), "floating point `0.0000001`"},
      {DocumentValue(123456789012345680.0), "floating point `123456789012345680.0`"},
      {DocumentValue(inf), "floating point `inf`"},
      {DocumentValue(-inf), "floating point `-inf`"},
      {DocumentValue(std::nan("")), "floating point `NaN`"},
      {DocumentValue(DocumentString{"plain"}), R"(string "plain")"},
      {DocumentValue(LocalDate{2024, 1, 2}), "newtype struct"},
      {DocumentValue(LocalTime{}), "newtype struct"},
      {DocumentValue(DocumentArray{}), "sequence"},
      {DocumentValue(DocumentTable{}), "map"},
  };
  for (const auto& [value, description] : cases) {
    const auto checked = document_value_invalid_type(&value);
    // Leaves the test before `error()` is read from a result that holds none.
    ASSERT_FALSE(checked) << description;
    EXPECT_EQ(checked.error(), "invalid type: " + description + ", expected unit");
  }
}

TEST(DescribeDocumentValue, DateTimesByKind) {
  EXPECT_EQ(describe_document_value(DocumentValue(date_time::OffsetDateTime{}), DateTimeWording::ByKind),
            "offset date time");
  EXPECT_EQ(describe_document_value(DocumentValue(date_time::LocalDateTime{}), DateTimeWording::ByKind),
            "local date time");
  EXPECT_EQ(describe_document_value(DocumentValue(LocalDate{}), DateTimeWording::ByKind), "local date");
  EXPECT_EQ(describe_document_value(DocumentValue(LocalTime{}), DateTimeWording::ByKind), "local time");
}

TEST(DescribeString, EscapesWhatIsNotPrintable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"(a"b\c)", R"(string "a\"b\\c")"},
      {std::string("\0\t\r\n'", 5), R"(string "\0\t\r\n'")"},
      {"\x1B\x7F", R"(string "\u{1b}\u{7f}")"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "string \"caf\xC3\xA9 \xE2\x82\xAC\""},
      {"\xC2\xA0|\xC2\x85|\xE2\x80\x8B", R"(string "\u{a0}|\u{85}|\u{200b}")"},
      {"e\xCC\x81", R"(string "e\u{301}")"},
  };
  for (const auto& [text, described] : cases) EXPECT_EQ(describe_string(text), described);
}

}  // namespace
}  // namespace varno::document
