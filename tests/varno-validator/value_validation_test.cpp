// Scalar values against their schemas: booleans, integers, floats, strings
// and date-times, with the code, message, level and covered text of each
// finding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation_fixture.hpp"

namespace varno::validate {
namespace {

using testing::error;
using testing::Finding;
using testing::validate_text;
using testing::warning;
using Findings = std::vector<Finding>;

// A row for one key: the schema is that of "v" alone and gets its root object in run_cases.
struct Case {
  const char* schema;  // the schema of the key "v"
  const char* toml;
  // Compared in order and in full; an empty list states that the document is valid.
  Findings findings;
};

// The extra root text applies to the whole table, so cases that need different root keywords go in
// separate calls.
void run_cases(const std::vector<Case>& cases, const char* root_extra = "") {
  std::vector<testing::FindingsCase> wrapped;
  // The bare schema doubles as the case's name, which labels a failure without the wrapping object
  // around it.
  for (const Case& c : cases) wrapped.push_back({c.schema, testing::schema_of_v(c.schema, root_extra), c.toml, c.findings});
  testing::expect_findings(wrapped);
}

// A type mismatch covers the value, while a deprecation covers the whole `v = 1`. The deprecation
// rows also fix a priority: with `enum: [2]` or `maxLength: 1` violated, the error is the sole
// finding and the warning is absent.
TEST(ValueValidation, TypesAndLiterals) {
  // Messages show integers by value but strings as written: 0x10 is reported as 16 while the
  // covered text stays 0x10, and 'y' keeps its single quotes. Integers satisfy "number", so 3
  // passes, but 1.0 does not satisfy "integer" even though it has no fraction. For the two-type
  // schema the Integer mismatch comes before the String one, although the schema lists them the
  // other way round. The type "null" accepts no value here, so it reports the same finding as the
  // schema `false`.
  run_cases({
      {R"({"type": "boolean"})", "v = 1", {error("type-mismatch", "expected a value of type Boolean, but found Integer", "1")}},
      {R"({"type": "string"})", "v = 1979-05-27",
       {error("type-mismatch", "expected a value of type String, but found LocalDate", "1979-05-27")}},
      // Two kinds make an any-of of their records: each candidate reports its mismatch.
      {R"({"type": ["string", "integer"]})", "v = true",
       {error("type-mismatch", "expected a value of type Integer, but found Boolean", "true"),
        error("type-mismatch", "expected a value of type String, but found Boolean", "true")}},
      {R"({"type": "integer"})", "v = 1.0", {error("type-mismatch", "expected a value of type Integer, but found Float", "1.0")}},
      {R"({"type": "number"})", "v = 3", {}},
      {R"({"const": true})", "v = false",
       {error("const", "the value must be const value \"true\", but found \"false\"", "false")}},
      {R"({"type": "integer", "const": 5})", "v = 0x10",
       {error("const", "the value must be const value \"5\", but found \"16\"", "0x10")}},
      {R"({"type": "integer", "enum": [1, 2]})", "v = 3", {error("enum", "the value must be one of [1, 2], but found 3", "3")}},
      {R"({"type": "number", "enum": [1, 2]})", "v = 2.5", {error("enum", "the value must be one of [1, 2], but found 2.5", "2.5")}},
      {R"({"type": "number", "const": 1.5})", "v = 1",
       {error("const", "the value must be const value \"1.5\", but found \"1\"", "1")}},
      {R"({"type": "string", "const": "x"})", "v = 'y'",
       {error("const", "the value must be const value \"\"x\"\", but found \"'y'\"", "'y'")}},
      {R"({"type": "string", "enum": ["a", "b"]})", "v = \"c\"",
       {error("enum", "the value must be one of [\"a\", \"b\"], but found \"c\"", "\"c\"")}},
      {R"({"type": "integer", "deprecated": true})", "v = 1", {warning("deprecated", "`v = 1` is deprecated", "v = 1")}},
      {R"({"type": "integer", "deprecated": true, "deprecationMessage": "Gone."})", "v = 1",
       {warning("deprecated", "`v = 1` is deprecated. Gone.", "v = 1")}},
      {R"({"type": "integer", "deprecated": true, "enum": [2]})", "v = 1",
       {error("enum", "the value must be one of [2], but found 1", "1")}},
      {R"({"type": "string", "deprecated": true, "maxLength": 1})", "v = 'ab'",
       {error("string-max-length", "the length must be ≤ 1, but found 2", "'ab'")}},
      {R"(true)", "v = 1", {}},
      {R"(false)", "v = 1", {error("nothing", "the schema matches no values", "1")}},
      {R"({"type": "null"})", "v = 'x'", {error("nothing", "the schema matches no values", "'x'")}},
  });
}

// The kind of finding follows the value, not the schema's type: under "number" with a maximum of
// 2.5, the integer 3 is checked against 2 and gives integer-maximum, while 2.0 against 1.5 gives
// float-maximum. Keywords are checked independently, so 12 fails both the maximum of 10 and the
// multiple of 5, in that order.
TEST(ValueValidation, NumbersShowTheirBoundsAndValues) {
  // A fractional upper bound rounds down (3.5 becomes 3) and a lower one rounds up (1.5 becomes
  // 2). For multiples, 1.5 is 3/2, so the integers that fit are the multiples of 3: 35 leaves 2
  // and fails, 6 passes; 0.1 is 1/10 and admits every integer. The float 0.3 must count as a
  // multiple of 0.1 although a binary remainder is not zero. NaN compares false with everything,
  // yet has to fail the minimum. The lowest 64-bit integer divided by -1 overflows, so that row
  // needs a check that avoids the plain division.
  run_cases({
      {R"({"type": "integer", "maximum": 10})", "v = 11", {error("integer-maximum", "the value must be ≤ 10, but found 11", "11")}},
      {R"({"type": "integer", "exclusiveMinimum": 10})", "v = 10",
       {error("integer-exclusive-minimum", "the value must be > 10, but found 10", "10")}},
      {R"({"type": "integer", "exclusiveMaximum": 10})", "v = 10",
       {error("integer-exclusive-maximum", "the value must be < 10, but found 10", "10")}},
      {R"({"type": "integer", "maximum": 10, "multipleOf": 5})", "v = 12",
       {error("integer-maximum", "the value must be ≤ 10, but found 12", "12"),
        error("integer-multiple-of", "the value 12 is not a multiple of 5", "12")}},
      {R"({"type": "number", "maximum": 2.5})", "v = 3", {error("integer-maximum", "the value must be ≤ 2, but found 3", "3")}},
      {R"({"type": "number", "maximum": 1.5})", "v = 2.0", {error("float-maximum", "the value must be ≤ 1.5, but found 2", "2.0")}},
      {R"({"type": "number", "minimum": 0})", "v = nan", {error("float-minimum", "the value must be ≥ 0, but found NaN", "nan")}},
      {R"({"type": "number", "exclusiveMinimum": 0})", "v = -inf",
       {error("float-exclusive-minimum", "the value must be > 0, but found -inf", "-inf")}},
      {R"({"type": "number", "exclusiveMaximum": 1.5})", "v = 1.5",
       {error("float-exclusive-maximum", "the value must be < 1.5, but found 1.5", "1.5")}},
      {R"({"type": "number", "multipleOf": 0.1})", "v = 0.35",
       {error("float-multiple-of", "the value 0.35 is not a multiple of 0.1", "0.35")}},
      {R"({"type": "number", "multipleOf": 0.1})", "v = 0.3", {}},
      {R"({"type": "number", "multipleOf": 1e-8})", "v = 12.00000001", {}},
      {R"({"type": "integer", "minimum": -9223372036854775808, "multipleOf": -1})", "v = -9223372036854775808", {}},
      {R"({"type": "number", "const": 0})", "v = -0.0", {}},
      // An integer schema takes a bound with a fraction as the integer bound
      // that admits the same integers.
      {R"({"type": "integer", "maximum": 3.5})", "v = 4", {error("integer-maximum", "the value must be ≤ 3, but found 4", "4")}},
      {R"({"minimum": 1.5})", "v = 1", {error("integer-minimum", "the value must be ≥ 2, but found 1", "1")}},
      {R"({"type": "integer", "multipleOf": 1.5})", "v = 35",
       {error("integer-multiple-of", "the value 35 is not a multiple of 3", "35")}},
      {R"({"type": "integer", "multipleOf": 1.5})", "v = 6", {}},
      {R"({"type": "integer", "multipleOf": 0.1})", "v = 7", {}},
  });
}

// Lengths count characters, not bytes: 'é' is two bytes in UTF-8 and fits a maximum of 1, and the
// four-byte emoji counts as 1 and misses a minimum of 2. A pattern that is not a valid expression,
// such as "(", yields no finding.
TEST(ValueValidation, StringsFormatsAndPatterns) {
  run_cases({
      {R"({"type": "string", "maxLength": 1})", "v = 'é'", {}},
      {R"({"type": "string", "minLength": 2})", "v = '💩'", {error("string-min-length", "the length must be ≥ 2, but found 1", "'💩'")}},
      {R"({"type": "string", "pattern": "^[a-z]+$"})", "v = 'A1'",
       {error("string-pattern", "'A1' does not match the pattern `^[a-z]+$`", "'A1'")}},
      {R"({"type": "string", "pattern": "("})", "v = 'x'", {}},
      {R"({"type": "string", "pattern": "\\u0041"})", "v = 'xAy'", {}},
      {R"({"type": "string", "format": "email"})", "v = 'no at sign'",
       {error("string-format", "'no at sign' is not a valid `email` format", "'no at sign'")}},
      {R"({"type": "string", "format": "hostname"})", "v = 'a..b'",
       {error("string-format", "'a..b' is not a valid `hostname` format", "'a..b'")}},
      {R"({"type": "string", "format": "uuid"})", "v = '{12345678-1234-1234-1234-123456789abc}'", {}},
      {R"({"type": "string", "format": "date"})", "v = '2024-02-30'",
       {error("string-format", "'2024-02-30' is not a valid `date` format", "'2024-02-30'")}},
      {R"({"type": "string", "format": "date"})", "v = '2024-02-29'", {}},
      {R"({"type": "string", "format": "date-time"})", "v = 1979-05-27T07:32:00Z", {}},
  }, R"(, "x-varno-string-formats": ["email", "hostname", "uuid", "date", "date-time"])");
  // Without the format listed, a string where a date stands is the wrong type.
  run_cases({
      {R"({"type": "string", "format": "date"})", "v = '2024-01-31'",
       {error("type-mismatch", "expected a value of type LocalDate, but found String", "'2024-01-31'")}},
      {R"({"type": "string", "format": "email"})", "v = 'no at sign'", {}},
  });
}

// Equality here is equality of text, not of instants: an offset of -00:00 is displayed as +00:00
// and so differs from a constant ending in Z, though both name the same moment.
TEST(ValueValidation, DateTimesCompareTheirDisplayText) {
  // The value is normalized before the comparison and the schema's text is not. `2001-01-01
  // 00:00:00z` becomes `2001-01-01T00:00:00Z` and matches, while a constant written with a space
  // fails even against the same source text, because the value now has a T. The fraction .500
  // matches .5. The enum drops its entry 1, which is no string, and lists the date without quotes.
  run_cases({
      {R"({"type": "string", "format": "date-time", "const": "2001-01-01T00:00:00Z"})", "v = 2001-01-01 00:00:00z", {}},
      {R"({"type": "string", "format": "date-time", "const": "2001-01-01T00:00:00Z"})", "v = 2001-01-01T00:00:00-00:00",
       {error("const", "the value must be const value \"2001-01-01T00:00:00Z\", but found \"2001-01-01T00:00:00+00:00\"",
              "2001-01-01T00:00:00-00:00")}},
      {R"({"type": "string", "format": "date-time-local", "const": "2001-01-01 00:00:00"})", "v = 2001-01-01 00:00:00",
       {error("const", "the value must be const value \"2001-01-01 00:00:00\", but found \"2001-01-01T00:00:00\"",
              "2001-01-01 00:00:00")}},
      {R"({"type": "string", "format": "time-local", "enum": ["00:00:00.5"]})", "v = 00:00:00.500", {}},
      {R"({"type": "string", "format": "date", "enum": [1, "2001-01-02"]})", "v = 2001-01-01",
       {error("enum", "the value must be one of [2001-01-02], but found 2001-01-01", "2001-01-01")}},
      {R"({"type": "string", "format": "date"})", "v = 10:00:00",
       {error("type-mismatch", "expected a value of type LocalDate, but found LocalTime", "10:00:00")}},
  });
}

}  // namespace
}  // namespace varno::validate
