/*
 * Feeds a table of error values to the four functions that describe them and compares the code,
 * the message text, the rule name and the default level with literals. A row carries its own
 * inputs, so rows do not depend on each other and formatting is checked without parsing or
 * validating a document. While the rows run, the loop marks the variant index of each kind it
 * meets, and a last check counts the marks to see how many different kinds the table reached.
 */
#include "varno-validator/validate/validation_error.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varno::validate {
namespace {

using accessor::Accessor;
using document::DiagnosticLevel;
using document::ValueKind;

// An error value with the four answers expected for it. The rows fill it by position inside
// braces, so adding or reordering fields here means editing the table as well.
struct KindCase {
  ValidationErrorKind kind;
  // Does not identify the kind: the four deprecation kinds share the code "deprecated" and differ
  // in their messages.
  std::string_view code;
  // Owns its text because some rows build it by concatenation; a view would dangle once the
  // temporary is gone. The code and the rule are plain literals, so views are enough for them.
  std::string message;
  // Empty for kinds that have no rule name, such as unused-noqa or array-contains. Where it is set
  // it equals the code, except that the code "const" has the rule "const-value".
  std::string_view rule;
  // Warning for the empty key, the unused noqa, the deprecations and the strict-mode key; the
  // remaining kinds default to Error.
  DiagnosticLevel level;
};

// Mixes keys with an array index, so one row covers both notations: keys are joined by dots and
// the index goes in brackets without a dot, giving `a.b[0].c`.
AccessorPath path_a_b_0_c() { return {Accessor("a"), Accessor("b"), Accessor(0), Accessor("c")}; }

constexpr auto kError = DiagnosticLevel::Error;
constexpr auto kWarning = DiagnosticLevel::Warning;
// The values that are not finite have fixed spellings in messages: "NaN", "inf" and "-inf".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const std::string kStrictTail =
    "Please add `\"additionalProperties\": true` to the location where it is defined in "
    "file:///s.json, or add `#:varno schema.strict = false` as a document comment directive at the top of your "
    "document, or set `strict = false` in the matching `schemas[*].strict` / `schema.strict` entry in your "
    "`varno.toml`.";

// Every kind in order, with the display rules of its fields.
TEST(ValidationErrorKind, CodesMessagesRulesAndLevels) {
  // Floats print in plain decimal without an exponent: 3.0 gives 3, 1e21 a one with 21 zeros, 1e-7
  // gives 0.0000001, and -0.0 keeps its sign as -0. A single key pattern stands bare, two are
  // joined as `(^a)|(^b)`, and an empty list leaves an empty pair of backquotes. Const puts its
  // texts in a further pair of quotes, so the string "a" shows doubled ones, while Enum prints its
  // texts as given. An empty path reads as "root table". The key x``y holds two backquotes in a
  // row, so its fence has three.
  const KindCase cases[] = {
      {kind::KeyEmpty{}, "key-empty", "an empty key is discouraged", "key-empty", kWarning},
      {kind::UnusedNoqa{"not-schema-match"}, "unused-noqa",
       "don't need to use `not-schema-match.disabled = true`. Please remove it.", "", kWarning},
      {kind::Deprecated{path_a_b_0_c()}, "deprecated", "`a.b[0].c` is deprecated", "deprecated", kWarning},
      {kind::DeprecatedWithMessage{{Accessor("a")}, "Use b."}, "deprecated", "`a` is deprecated. Use b.",
       "deprecated", kWarning},
      {kind::DeprecatedValue{{Accessor("a")}, "\"x\""}, "deprecated", "`a = \"x\"` is deprecated", "deprecated",
       kWarning},
      {kind::DeprecatedValueWithMessage{{Accessor("a")}, "1", "Gone."}, "deprecated",
       "`a = 1` is deprecated. Gone.", "deprecated", kWarning},
      {kind::TableStrictAdditionalKeys{{}, "x", "file:///s.json"}, "table-strict-additional-keys",
       "in strict mode, root table does not allow \"x\" key. " + kStrictTail, "", kWarning},
      {kind::TableStrictAdditionalKeys{{Accessor("a"), Accessor("b")}, "x", "file:///s.json"},
       "table-strict-additional-keys", "in strict mode, `a.b` does not allow \"x\" key. " + kStrictTail, "",
       kWarning},
      {kind::TableStrictAdditionalKeys{{Accessor("x``y")}, "k", "file:///s.json"}, "table-strict-additional-keys",
       "in strict mode, ```\"x``y\"``` does not allow \"k\" key. " + kStrictTail, "", kWarning},
      {kind::KeyNotAllowed{"x"}, "key-not-allowed", "\"x\" is not allowed", "key-not-allowed", kError},
      {kind::UnevaluatedPropertyNotAllowed{"x"}, "unevaluated-property-not-allowed",
       "unevaluated property \"x\" is not allowed", "", kError},
      {kind::KeyPattern{{"^a"}}, "key-pattern", "key must match the pattern `^a`", "key-pattern", kError},
      {kind::KeyPattern{{"^a", "^b"}}, "key-pattern", "key must match the pattern `(^a)|(^b)`", "key-pattern",
       kError},
      {kind::KeyPattern{{}}, "key-pattern", "key must match the pattern ``", "key-pattern", kError},
      {kind::TypeMismatch{"Integer | Float", ValueKind::String}, "type-mismatch",
       "expected a value of type Integer | Float, but found String", "type-mismatch", kError},
      {kind::Const{"\"a\"", "\"b\""}, "const", "the value must be const value \"\"a\"\", but found \"\"b\"\"",
       "const-value", kError},
      {kind::Enum{{"1", "2"}, "2.5"}, "enum", "the value must be one of [1, 2], but found 2.5", "enum", kError},
      {kind::IntegerMaximum{-3, 4}, "integer-maximum", "the value must be ≤ -3, but found 4", "integer-maximum",
       kError},
      {kind::IntegerMinimum{std::numeric_limits<std::int64_t>::min(), 0}, "integer-minimum",
       "the value must be ≥ -9223372036854775808, but found 0", "integer-minimum", kError},
      {kind::IntegerExclusiveMaximum{3, 3}, "integer-exclusive-maximum", "the value must be < 3, but found 3",
       "integer-exclusive-maximum", kError},
      {kind::IntegerExclusiveMinimum{3, 3}, "integer-exclusive-minimum", "the value must be > 3, but found 3",
       "integer-exclusive-minimum", kError},
      {kind::IntegerMultipleOf{7, 2}, "integer-multiple-of", "the value 7 is not a multiple of 2",
       "integer-multiple-of", kError},
      {kind::FloatMaximum{3.0, 3.5}, "float-maximum", "the value must be ≤ 3, but found 3.5", "float-maximum",
       kError},
      {kind::FloatMaximum{1e308, kInf}, "float-maximum", "the value must be ≤ 1" + std::string(308, '0') +
       ", but found inf", "float-maximum", kError},
      {kind::FloatMinimum{0.0, kNaN}, "float-minimum", "the value must be ≥ 0, but found NaN", "float-minimum",
       kError},
      {kind::FloatExclusiveMaximum{0.5, 1e21}, "float-exclusive-maximum",
       "the value must be < 0.5, but found 1000000000000000000000", "float-exclusive-maximum", kError},
      {kind::FloatExclusiveMinimum{0.0, -kInf}, "float-exclusive-minimum", "the value must be > 0, but found -inf",
       "float-exclusive-minimum", kError},
      {kind::FloatMultipleOf{0.35, 0.1}, "float-multiple-of", "the value 0.35 is not a multiple of 0.1",
       "float-multiple-of", kError},
      {kind::FloatMultipleOf{-0.0, 1e-7}, "float-multiple-of", "the value -0 is not a multiple of 0.0000001",
       "float-multiple-of", kError},
      {kind::StringMaxLength{1, 2}, "string-max-length", "the length must be ≤ 1, but found 2", "string-max-length",
       kError},
      {kind::StringMinLength{3, 2}, "string-min-length", "the length must be ≥ 3, but found 2", "string-min-length",
       kError},
      {kind::StringFormatMismatch{"\"x\"", "date-time-local"}, "string-format",
       "\"x\" is not a valid `date-time-local` format", "string-format", kError},
      {kind::StringPattern{"\"x\"", "^a+$"}, "string-pattern", "\"x\" does not match the pattern `^a+$`",
       "string-pattern", kError},
      {kind::ArrayMaxValues{2, 3}, "array-max-values", "array must contain at most 2 values, but found 3",
       "array-max-values", kError},
      {kind::ArrayMinValues{2, 1}, "array-min-values", "array must contain at least 2 values, but found 1",
       "array-min-values", kError},
      {kind::ArrayContains{}, "array-contains",
       "array must contain at least one item matching the `contains` schema", "", kError},
      {kind::ArrayMinContains{2, 1}, "array-min-contains",
       "array must contain at least 2 items matching the `contains` schema, but found 1", "", kError},
      {kind::ArrayMaxContains{1, 2}, "array-max-contains",
       "array must contain at most 1 items matching the `contains` schema, but found 2", "", kError},
      {kind::ArrayUniqueValues{}, "array-unique-values", "array values must be unique", "array-unique-values",
       kError},
      {kind::ArrayAdditionalItems{2}, "array-additional-items",
       "additional items are not allowed (tuple schema has 2 items)", "", kError},
      {kind::ArrayUnevaluatedItemNotAllowed{3}, "array-unevaluated-item-not-allowed",
       "unevaluated array item at index 3 is not allowed", "", kError},
      {kind::TableMaxKeys{1, 2}, "table-max-keys", "table must contain at most 1 keys, but found 2",
       "table-max-keys", kError},
      {kind::TableMinKeys{2, 1}, "table-min-keys", "table must contain at least 2 keys, but found 1",
       "table-min-keys", kError},
      {kind::TableKeyRequired{"name"}, "table-key-required", "\"name\" is required", "table-key-required", kError},
      {kind::OneOfMultipleMatch{3, 2}, "one-of-multiple-match",
       "1 of 3 schemas must be matched, but found 2 matched schemas", "one-of-multiple-match", kError},
      {kind::OneOfNoMatch{3}, "one-of-no-match",
       "1 of 3 schemas must be matched, but no schema candidates were available", "", kError},
      {kind::Nothing{}, "nothing", "the schema matches no values", "", kError},
      {kind::NotSchemaMatch{}, "not-schema-match", "\"not\" schema is matched", "not-schema-match", kError},
      {kind::TableDependencyRequired{"a", "b"}, "table-dependency-required", "when \"a\" is present, \"b\" is required",
       "", kError},
  };
  // One flag per alternative of the kind, addressed by its variant index. Flags rather than a row
  // count, because several kinds have more than one row.
  std::vector<bool> seen(kValidationErrorKindCount, false);
  for (const auto& c : cases) {
    // The checks below sit on the same lines for the whole table; the message in the trace tells
    // which row failed.
    SCOPED_TRACE(c.message);
    seen[c.kind.index()] = true;
    EXPECT_EQ(validation_error_code(c.kind), c.code);
    EXPECT_EQ(validation_error_message(c.kind), c.message);
    EXPECT_EQ(validation_error_rule(c.kind), c.rule);
    EXPECT_EQ(validation_error_default_level(c.kind), c.level);
  }
  // Counts distinct kinds, not rows: the three KeyPattern rows add one. A kind that gets its first
  // row raises the count, so 43 has to be raised with it; dropping the sole row of a kind makes
  // the check fail.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 43) << "a kind has no row";
}

}  // namespace
}  // namespace varno::validate
