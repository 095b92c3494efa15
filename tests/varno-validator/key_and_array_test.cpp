// Table keys as strings under "propertyNames", and arrays: items and
// tuples per dialect, "contains", counts, uniqueness, unevaluated items.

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


// Each row gives a name, a schema, a document and the findings it must produce, and the last
// argument of a finding is the source text it has to cover. Most of the tables accept further
// members with "additionalProperties": true, so what gets reported comes from the key's own schema
// and not from the values. The covered text is the key as written, quotes included where it has
// them, so a change that reports the whole `key = value` pair breaks these rows.
TEST(KeyValidation, PropertyNames) {
  // `''` has length 0, so "minLength": 1 fails, and the empty-key warning is expected beside it,
  // while "minLength": 0 silences both. `éééé` is four characters but eight bytes in UTF-8, and
  // the message must say 4. Keys are typed String: with "date" listed under
  // "x-varno-string-formats" the text itself is checked, and since 2024 is a leap year 02-29
  // passes and 02-30 fails. Without the listing the schema expects a LocalDate, which even a
  // well-formed date key is not. `abc` meets both "oneOf" members, five characters at most and
  // exactly three letters, so it fails.
  testing::expect_findings({
      {"minLength 0 lets the empty key pass",
       R"({"propertyNames": {"type": "string", "minLength": 0}, "additionalProperties": true})", "'' = 1", {}},
      {"minLength 1: the empty-key warning, then the length",
       R"({"propertyNames": {"type": "string", "minLength": 1}, "additionalProperties": true})", "'' = 1",
       {warning("key-empty", "an empty key is discouraged", "''"),
        error("string-min-length", "the length must be ≥ 1, but found 0", "''")}},
      {"a pattern names the key's text",
       R"({"propertyNames": {"type": "string", "pattern": "^[a-z]+$"}, "additionalProperties": true})", "A1 = 1",
       {error("string-pattern", "A1 does not match the pattern `^[a-z]+$`", "A1")}},
      {"lengths count characters, not bytes",
       R"({"propertyNames": {"type": "string", "maxLength": 3}, "additionalProperties": true})", "\"éééé\" = 1",
       {error("string-max-length", "the length must be ≤ 3, but found 4", "\"éééé\"")}},
      {"keys are strings", R"({"propertyNames": {"type": "integer"}, "additionalProperties": true})", "a = 1",
       {error("type-mismatch", "expected a value of type Integer, but found String", "a")}},
      {"a date key where the format is listed",
       R"({"x-varno-string-formats": ["date"], "propertyNames": {"type": "string", "format": "date"}, "additionalProperties": true})",
       "2024-02-30 = 1\n2024-02-29 = 2", {error("string-format", "2024-02-30 is not a valid `date` format", "2024-02-30")}},
      {"a date key where the format is not listed",
       R"({"propertyNames": {"type": "string", "format": "date"}, "additionalProperties": true})", "2024-02-29 = 1",
       {error("type-mismatch", "expected a value of type LocalDate, but found String", "2024-02-29")}},
      {"a deprecated key schema",
       R"({"properties": {"t": {"propertyNames": {"type": "string", "deprecated": true}, "additionalProperties": true}}})",
       "[t]\nk = 1", {warning("deprecated", "`t = k` is deprecated", "k")}},
      {"not on keys", R"({"propertyNames": {"type": "string", "not": {"const": "x"}}, "additionalProperties": true})",
       "x = 1\ny = 2", {error("not-schema-match", "\"not\" schema is matched", "x")}},
      {"one-of on keys",
       R"({"propertyNames": {"type": "string", "oneOf": [{"type": "string", "maxLength": 5}, {"type": "string", "pattern": "^[a-z]{3}$"}]}, "additionalProperties": true})",
       "abc = 1", {error("one-of-multiple-match", "1 of 2 schemas must be matched, but found 2 matched schemas", "abc")}},
      {"a date-time member never accepts a key",
       R"({"propertyNames": {"anyOf": [{"type": "string", "format": "date"}]}, "additionalProperties": true})", "k = 1",
       {error("type-mismatch", "expected a value of type LocalDate, but found String", "k")}},
      {"propertyNames false", R"({"propertyNames": false, "additionalProperties": true})", "k = 1",
       {error("nothing", "the schema matches no values", "k")}},
  });
}

// "$schema" decides how a tuple is spelled: 2020-12 uses "prefixItems" with "items" for the rest,
// 2019-09 uses an "items" array with "additionalItems". Both spellings must lead to the same
// finding, on the third item of `[1, 2, 3]` after a tuple of two. Where the rest is allowed, those
// items count as evaluated, so "unevaluatedItems": false has nothing left to report.
TEST(ArrayValidation, ItemsTuplesAndCounts) {
  // Uniqueness reports each item of an equal group, not just the later ones, so `[1, 2, 1]` gives
  // two findings. Equality crosses TOML types: 1 equals 1.0 and a date equals a string with its
  // text. A failed "contains" is reported as array-contains by itself but as array-min-contains
  // once "minContains" is 2, and "minContains": 0 accepts an array with no match at all. In `['a',
  // 1]` the string is evaluated by "contains", which leaves only index 1. The deprecation warning
  // gives way to other findings: `w = []` reports its missing item alone.
  testing::expect_findings({
      {"uniqueItems reports every equal item", R"({"properties": {"v": {"uniqueItems": true}}})", "v = [1, 2, 1]",
       {error("array-unique-values", "array values must be unique", "1"),
        error("array-unique-values", "array values must be unique", "1")}},
      {"an integral float equals the integer", R"({"properties": {"v": {"uniqueItems": true}}})", "v = [1, 1.0]",
       {error("array-unique-values", "array values must be unique", "1"),
        error("array-unique-values", "array values must be unique", "1.0")}},
      {"a date equals its text", R"({"properties": {"v": {"uniqueItems": true}}})", "v = [2001-01-01, '2001-01-01']",
       {error("array-unique-values", "array values must be unique", "2001-01-01"),
        error("array-unique-values", "array values must be unique", "'2001-01-01'")}},
      {"maxItems and minItems", R"({"properties": {"v": {"maxItems": 1}, "w": {"minItems": 2}}})", "v = [1, 2]\nw = [1]",
       {error("array-max-values", "array must contain at most 1 values, but found 2", "[1, 2]"),
        error("array-min-values", "array must contain at least 2 values, but found 1", "[1]")}},
      {"an empty array against contains", R"({"properties": {"v": {"contains": {"type": "integer"}}}})", "v = []",
       {error("array-contains", "array must contain at least one item matching the `contains` schema", "[]")}},
      {"minContains 0 never reports",
       R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "properties": {"v": {"contains": {"type": "integer"}, "minContains": 0}}})",
       "v = ['a']", {}},
      {"minContains", R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "properties": {"v": {"contains": {"type": "integer"}, "minContains": 2}}})",
       "v = [1, 'a']",
       {error("array-min-contains", "array must contain at least 2 items matching the `contains` schema, but found 1",
              "[1, 'a']")}},
      {"maxContains", R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "properties": {"v": {"contains": {"type": "integer"}, "maxContains": 2}}})",
       "v = [1, 2, 3]",
       {error("array-max-contains", "array must contain at most 2 items matching the `contains` schema, but found 3",
              "[1, 2, 3]")}},
      {"a tuple with items false (2020-12)",
       R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "properties": {"v": {"prefixItems": [{}, {}], "items": false}}})",
       "v = [1, 2, 3]", {error("array-additional-items", "additional items are not allowed (tuple schema has 2 items)", "3")}},
      {"a tuple with additionalItems false (2019-09)",
       R"({"$schema": "https://json-schema.org/draft/2019-09/schema", "properties": {"v": {"items": [{}, {}], "additionalItems": false}}})",
       "v = [1, 2, 3]", {error("array-additional-items", "additional items are not allowed (tuple schema has 2 items)", "3")}},
      {"items after the tuple count as evaluated where additional items are allowed",
       R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "properties": {"v": {"prefixItems": [{}, {}], "items": true, "unevaluatedItems": false}}})",
       "v = [1, 2, 3]", {}},
      {"and where they are allowed by additionalItems (2019-09)",
       R"({"$schema": "https://json-schema.org/draft/2019-09/schema", "properties": {"v": {"items": [{}], "additionalItems": true, "unevaluatedItems": false}}})",
       "v = [1, 2]", {}},
      {"unevaluatedItems false with contains",
       R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "properties": {"v": {"contains": {"type": "string"}, "unevaluatedItems": false}}})",
       "v = ['a', 1]", {error("array-unevaluated-item-not-allowed", "unevaluated array item at index 1 is not allowed", "1")}},
      {"const and enum of arrays", R"({"properties": {"v": {"const": [1, "a"]}, "w": {"enum": [[1], []]}}})",
       "v = [1, 'b']\nw = [2]",
       {error("const", "the value must be const value \"[1, \"a\"]\", but found \"[1, \"b\"]\"", "[1, 'b']"),
        error("enum", "the value must be one of [[1], []], but found [2]", "[2]")}},
      {"a deprecated array with nothing else found",
       R"({"properties": {"v": {"type": "array", "deprecated": true}, "w": {"type": "array", "deprecated": true, "minItems": 1}}})",
       "v = [1]\nw = []",
       {warning("deprecated", "`v` is deprecated", "v = [1]"),
        error("array-min-values", "array must contain at least 1 values, but found 0", "[]")}},
      {"a one-of of a null schema and an array schema",
       R"({"properties": {"v": {"oneOf": [{"type": "null"}, {"type": "array", "items": {"type": "integer"}}]}}})",
       "v = [1]", {}},
      {"an array of tables", R"({"properties": {"v": {"type": "array", "items": {"type": "object", "required": ["n"], "additionalProperties": true}}}})",
       "[[v]]\nn = 1\n[[v]]\nm = 2", {error("table-key-required", "\"n\" is required", "[[v]]\nm = 2")}},
      {"an array with no schema still walks its tables", "", "v = [{ '' = 1 }]",
       {warning("key-empty", "an empty key is discouraged", "''")}},
  });
}

// Three arrays `a`, `b` and `c` holding `value` under the record
// `each_array` (the schema every key of the root has), and `findings`
// for each.
testing::FindingsCase three_arrays(std::string name, const std::string& each_array, const std::string& value,
                                   const Findings& findings) {
  // Both texts are spliced in unescaped, so `each_array` must be complete JSON and `value` a
  // complete TOML value. As the record sits under "additionalProperties" of the root, `a`, `b` and
  // `c` all meet the same schema without being named in it. With `['x']` as the value the document
  // reads `a = ['x']`, `b = ['x']` and `c = ['x']`, one to a line.
  testing::FindingsCase each{std::move(name),
                             R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "additionalProperties": )" +
                                 each_array + "}",
                             "a = " + value + "\nb = " + value + "\nc = " + value + "\n",
                             {}};
  // The caller lists the findings of a single array, and they are repeated here once per array.
  // Plain copies are enough because the three values are the same text and a finding names the
  // text it covers, not the key above it. The loop count has to match the number of keys written
  // into the document: with four findings per array the case expects twelve, and a fourth key
  // would need a fourth copy.
  for (int i = 0; i < 3; ++i) each.findings.insert(each.findings.end(), findings.begin(), findings.end());
  return each;
}

// The first array of a case meets its record fresh and the other two meet it again, so a finding
// that is lost, added or worded differently on a repeat visit shows up as a mismatch in the list.
// A case with a single array would not notice this. When adding something that such records may
// ask for, add a case here with a value that fails it, since a passing value proves little about
// the repeated arrays.
TEST(ArrayValidation, RecordsOfItemsAndCountsAlone) {
  // Records that ask no more than "items", value counts and uniqueness are
  // the most common, and an array that meets one again is checked by a
  // shorter road: the three arrays of each case must get the same findings.
  // The items such a record evaluates count for an "unevaluatedItems"
  // around it, and as combinator candidates their results are ranked like
  // any other.
  const std::string strings = R"({"type": "array", "items": {"type": "string"}, "maxItems": 2, "uniqueItems": true})";
  // Only the covered text varies between the cases that use this: the type names are fixed, so it
  // fits just an integer found under "items" of type string.
  const auto not_a_string = [](const std::string& covers) {
    return error("type-mismatch", "expected a value of type String, but found Integer", covers);
  };
  // In `['x', 1, 'x']` the 1 has the wrong type, three items exceed two, and both equal strings
  // are reported, which makes four findings per array. The two "allOf" cases differ in what the
  // member evaluates: "items" covers every index, while "minItems" only counts, so index 0 stays
  // unevaluated and is refused. In the last case `['x', 'y', 1]` has two mismatches against
  // integer items and one against string items, so just the second candidate's finding may appear.
  // That choice must also hold for `b` and `c`, whose results need the same ranking as the first.
  testing::expect_findings({
      three_arrays("items, counts and uniqueness", strings, "['x', 1, 'x']",
                   {not_a_string("1"), error("array-max-values", "array must contain at most 2 values, but found 3",
                                             "['x', 1, 'x']"),
                    error("array-unique-values", "array values must be unique", "'x'"),
                    error("array-unique-values", "array values must be unique", "'x'")}),
      three_arrays("an array of tables under items",
                   R"({"type": "array", "items": {"type": "object", "required": ["n"], "additionalProperties": true}})", "[{ n = 1 }, { m = 2 }]",
                   {error("table-key-required", "\"n\" is required", "{ m = 2 }")}),
      three_arrays("items a member evaluates",
                   R"({"allOf": [{"type": "array", "items": {"type": "string"}}], "unevaluatedItems": false})",
                   "['x', 'y']", {}),
      three_arrays("items no member evaluates",
                   R"({"allOf": [{"type": "array", "minItems": 1}], "unevaluatedItems": false})", "['x']",
                   {error("array-unevaluated-item-not-allowed", "unevaluated array item at index 0 is not allowed",
                          "'x'")}),
      three_arrays("the closest of two candidates reports",
                   R"({"anyOf": [{"type": "array", "items": {"type": "integer"}}, {"type": "array", "items": {"type": "string"}}]})",
                   "['x', 'y', 1]", {not_a_string("1")}),
  });
}

}  // namespace
}  // namespace varno::validate
