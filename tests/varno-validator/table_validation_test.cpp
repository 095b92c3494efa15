// Tables against their schemas: each kind of finding with its code, message,
// level and the text it covers, in the order the table validation walks.

#include <gtest/gtest.h>

#include <functional>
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


// Builds the full strict-mode warning, so a change of wording is made here once. The caller
// formats the location: the root is passed as the plain words "root table", a nested table as its
// path in backquotes, such as `t`. The key is put in double quotes here and must be passed without
// them, so an empty key shows as "".
std::string strict_message(const std::string& location, const std::string& key) {
  return "in strict mode, " + location + " does not allow \"" + key +
         "\" key. Please add `\"additionalProperties\": true` to the location where it is defined in "
         "file:///schema.json, or add `#:varno schema.strict = false` as a document comment directive at the top of "
         "your document, or set `strict = false` in the matching `schemas[*].strict` / `schema.strict` entry in your "
         "`varno.toml`.";
}

// Each case gives a name, a schema, a TOML text and the findings expected from it; the last
// argument of a finding is the source text it must cover. Many schemas set "additionalProperties"
// to true, which keeps strict-mode warnings about unnamed keys out of cases that test something
// else.
TEST(TableValidation, WholeTableKeywords) {
  // What a finding covers depends on how the table is written: a header table runs from its header
  // to its last entry without the final newline, an inline table is just its braces. A deprecation
  // on an inline table takes in the key too, as in "t = {}", and it gives way when the table has
  // another finding. In the dependentRequired case "c" is present, so of the two names only "b" is
  // reported. Numbers in const are compared by value, so 1.0 equals 1.
  testing::expect_findings({
      {"required keys in list order at the table's range", R"({"type": "object", "required": ["a", "b"]})", "",
       {error("table-key-required", "\"a\" is required", ""), error("table-key-required", "\"b\" is required", "")}},
      {"required in a header table", R"({"properties": {"t": {"type": "object", "required": ["x"], "additionalProperties": true}}})",
       "[t]\ny = 1\n", {error("table-key-required", "\"x\" is required", "[t]\ny = 1")}},
      {"maxProperties counts the table's own entries",
       R"({"properties": {"t": {"maxProperties": 2, "additionalProperties": true}}})", "t = { a = 1, b = 2, c = 3 }",
       {error("table-max-keys", "table must contain at most 2 keys, but found 3", "{ a = 1, b = 2, c = 3 }")}},
      {"minProperties", R"({"properties": {"t": {"minProperties": 1}}})", "t = {}",
       {error("table-min-keys", "table must contain at least 1 keys, but found 0", "{}")}},
      {"dependencies as a list", R"({"dependencies": {"a": ["b"]}, "additionalProperties": true})", "a = 1",
       {error("table-dependency-required", "when \"a\" is present, \"b\" is required", "a = 1")}},
      {"dependencies without the key", R"({"dependencies": {"a": ["b"]}, "additionalProperties": true})", "c = 1", {}},
      {"dependentRequired", R"({"dependentRequired": {"a": ["b", "c"]}, "additionalProperties": true})", "a = 1\nc = 2",
       {error("table-dependency-required", "when \"a\" is present, \"b\" is required", "a = 1\nc = 2")}},
      {"const object with an integral float", R"({"properties": {"t": {"const": {"x": 1}, "additionalProperties": true}}})",
       "t = { x = 1.0 }", {}},
      {"const object with another key", R"({"properties": {"t": {"const": {"x": 1}, "additionalProperties": true}}})", "t = { x = 1, y = 2 }",
       {error("const", "the value must be const value \"{\"x\": 1}\", but found \"{\"x\": 1, \"y\": 2}\"",
              "{ x = 1, y = 2 }")}},
      {"enum of objects", R"({"properties": {"t": {"enum": [{"x": 1}, {"x": 2}], "additionalProperties": true}}})", "t = { x = 3 }",
       {error("enum", "the value must be one of [{\"x\": 1}, {\"x\": 2}], but found {\"x\": 3}", "{ x = 3 }")}},
      {"a deprecated table with nothing else found",
       R"({"properties": {"t": {"type": "object", "deprecated": true, "additionalProperties": true}}})", "[t]\na = 1",
       {warning("deprecated", "`t` is deprecated", "[t]\na = 1")}},
      {"a deprecated table with a message",
       R"({"properties": {"t": {"type": "object", "deprecated": true, "deprecationMessage": "Use u."}}})", "t = {}",
       {warning("deprecated", "`t` is deprecated. Use u.", "t = {}")}},
      {"a deprecated table that has another finding",
       R"({"properties": {"t": {"type": "object", "deprecated": true, "required": ["a"]}}})", "t = {}",
       {error("table-key-required", "\"a\" is required", "{}")}},
      {"null and false schemas match no table", R"({"properties": {"n": {"type": "null"}, "f": false}})",
       "n = {}\nf = { a = 1 }",
       {error("nothing", "the schema matches no values", "{}"),
        error("nothing", "the schema matches no values", "{ a = 1 }")}},
      {"a table where another kind is wanted", R"({"properties": {"t": {"type": "string"}}})", "t = { a = 1 }",
       {error("type-mismatch", "expected a value of type String, but found Table", "{ a = 1 }")}},
  });
}

// An unnamed key has three outcomes. If the schema says nothing about additional keys, strict mode
// gives a warning; an explicit false gives an error; true or a schema admits the key, and a schema
// then checks its value. With "patternProperties" and no match, the key gets an error that covers
// the key alone, not the whole entry.
TEST(TableValidation, KeyChecksAndStrictMode) {
  // "additionalProperties": false looks only at its own schema, so "b" is refused although an
  // allOf member defines it, while "unevaluatedProperties" accepts a key that such a member
  // evaluated. A deprecated additional value is marked at the value, though the message quotes the
  // whole entry; a deprecated named property is marked at key and value. In the case of two
  // identical any-of members both reject 'x', yet the mismatch appears once per key. For "ab = 9"
  // the minimum of 3 holds, so just the maximum of 5 is reported.
  testing::expect_findings({
      {"strict mode warns on a key no property names", R"({"properties": {"a": {}}})", "a = 1\nb = 2",
       {warning("table-strict-additional-keys", strict_message("root table", "b"), "b = 2")}},
      {"strict mode in a nested table names its path", R"({"properties": {"t": {"properties": {}}}})",
       "[t]\nkey = 'v'", {warning("table-strict-additional-keys", strict_message("`t`", "key"), "key = 'v'")}},
      {"a nested path after a longer sibling key names its own key",
       R"({"properties": {"a_longer_sibling_key_name": {"properties": {}}, "t": {"properties": {}}}})",
       "[a_longer_sibling_key_name]\nx = 1\n[t]\nkey = 'v'",
       {warning("table-strict-additional-keys", strict_message("`a_longer_sibling_key_name`", "x"), "x = 1"),
        warning("table-strict-additional-keys", strict_message("`t`", "key"), "key = 'v'")}},
      {"additionalProperties true opens the table", R"({"properties": {"a": {}}, "additionalProperties": true})",
       "b = [1]", {}},
      {"additionalProperties false", R"({"properties": {"a": {}}, "additionalProperties": false})", "a = 1\nb = 2",
       {error("key-not-allowed", "\"b\" is not allowed", "b = 2")}},
      {"additionalProperties false even where an allOf member defines the key",
       R"({"allOf": [{"properties": {"b": {}}}], "properties": {"a": {}}, "additionalProperties": false})", "b = 2",
       {error("key-not-allowed", "\"b\" is not allowed", "b = 2")}},
      {"additionalProperties as a schema",
       R"({"properties": {"a": {}}, "additionalProperties": {"type": "integer"}})", "b = 'x'",
       {error("type-mismatch", "expected a value of type Integer, but found String", "'x'")}},
      {"a deprecated additionalProperties schema",
       R"({"additionalProperties": {"type": "integer", "deprecated": true}})", "b = 5",
       {warning("deprecated", "`b = 5` is deprecated", "5")}},
      {"an additionalProperties any-of whose members are all deprecated warns at every key",
       R"({"additionalProperties": {"anyOf": [{"$ref": "#/$defs/i"}, {"$ref": "#/$defs/i"}]},
           "$defs": {"i": {"type": "integer", "deprecated": true}}})",
       "b = 'x'\nc = 'y'",
       {warning("deprecated", "`b = 'x'` is deprecated", "'x'"),
        error("type-mismatch", "expected a value of type Integer, but found String", "'x'"),
        warning("deprecated", "`c = 'y'` is deprecated", "'y'"),
        error("type-mismatch", "expected a value of type Integer, but found String", "'y'")}},
      {"an additionalProperties any-of whose first member is not deprecated does not warn",
       R"({"additionalProperties": {"anyOf": [{"$ref": "#/$defs/s"}, {"type": "integer", "deprecated": true}]},
           "$defs": {"s": {"type": "string"}}})",
       "b = true", {error("type-mismatch", "expected a value of type String, but found Boolean", "true"),
                    error("type-mismatch", "expected a value of type Integer, but found Boolean", "true")}},
      {"patternProperties with strict mode on: key-pattern at the key",
       R"({"patternProperties": {"^x": {}, "y$": {}}})", "abc = 1",
       {error("key-pattern", "key must match the pattern `(^x)|(y$)`", "abc")}},
      {"one pattern is shown as it is", R"({"patternProperties": {"^x": {}}})", "abc = 1",
       {error("key-pattern", "key must match the pattern `^x`", "abc")}},
      {"a pattern that does not compile is passed over", R"({"patternProperties": {"(": {}, "^x": {"type": "string"}}})",
       "xa = 1", {error("type-mismatch", "expected a value of type String, but found Integer", "1")}},
      {"a property that matches a pattern too gets both schemas",
       R"({"properties": {"ab": {"maximum": 5}}, "patternProperties": {"^a": {"minimum": 3}}})", "ab = 9",
       {error("integer-maximum", "the value must be ≤ 5, but found 9", "9")}},
      {"unevaluatedProperties false",
       R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "properties": {"a": {}}, "unevaluatedProperties": false})",
       "a = 1\nb = 2", {error("unevaluated-property-not-allowed", "unevaluated property \"b\" is not allowed", "b = 2")}},
      {"unevaluatedProperties sees the keys an allOf member evaluated",
       R"({"$schema": "https://json-schema.org/draft/2020-12/schema", "allOf": [{"properties": {"b": {}}}], "unevaluatedProperties": false})",
       "b = 2", {}},
      {"strict findings of allOf members are dropped",
       R"({"allOf": [{"properties": {"a": {}}}], "properties": {"a": {}, "b": {}}})", "a = 1\nb = 2", {}},
      {"a deprecated property covers its key and value",
       R"({"properties": {"old": {"type": "integer", "deprecated": true}}})", "old = 1",
       {warning("deprecated", "`old = 1` is deprecated", "old = 1")}},
      {"dotted keys build tables", R"({"properties": {"a": {"properties": {"b": {"type": "string"}}}}})", "a.b = 1",
       {error("type-mismatch", "expected a value of type String, but found Integer", "1")}},
  });
}

// The same case for each of three tables, `t`, `u` and `w`: `toml` and
// `findings` make one table's text and findings from its key.
testing::FindingsCase thrice(std::string name, std::string schema,
                             const std::function<std::string(const std::string&)>& toml,
                             const std::function<Findings(const std::string&)>& findings) {
  // Text and findings start empty and grow together in the loop, so the expected findings follow
  // the order of the tables in the document.
  testing::FindingsCase each{std::move(name), std::move(schema), "", {}};
  // The keys become std::string here because both callbacks take one by reference.
  for (const std::string key : {"t", "u", "w"}) {
    // The pieces are joined as they are, so the text from a callback has to end with a newline or
    // the next table would run into its last line.
    each.toml += toml(key);
    // The vector returned by the callback lives until the loop ends, so its elements can be moved
    // from.
    for (Finding& finding : findings(key)) each.findings.push_back(std::move(finding));
  }
  return each;
}

// The findings are stated alike for all three tables, whichever road checks them. If the shorter
// road drifts from the full one, "t" still agrees and the mismatch shows at "u" or "w", so a
// failure on the later keys alone points there.
TEST(TableValidation, RecordsOfEntryChecksAlone) {
  // Records that check no more than their entries, required names, the name
  // lists of "dependencies" and a "not" are the most common, and a table
  // that meets one again is checked by a shorter road: each case has three
  // tables under the same record. What a table and its keys carry still
  // counts, and as combinator candidates their results are ranked like any
  // other.
  const std::string record = R"({"type": "object", "properties": {"a": {"type": "integer"}, "git": {}, "path": {}},
                                 "dependencies": {"a": ["git"]}, "not": {"anyOf": [{"required": ["git", "path"]}]}})";
  // Putting the record under "additionalProperties" applies one schema to "t", "u" and "w" without
  // naming them, and spares the root strict-mode warnings about those keys.
  const std::string under_each_key = R"({"additionalProperties": )" + record + "}";
  // The finding belongs to the table and not to the key "a", so the caller passes the text of the
  // whole inline table.
  const auto missing_git = [](const std::string& range) {
    return error("table-dependency-required", "when \"a\" is present, \"git\" is required", range);
  };
  testing::expect_findings({
      thrice("the name lists of dependencies", under_each_key,
             [](const std::string& key) { return key + " = { a = 1 }\n"; },
             [&](const std::string&) { return Findings{missing_git("{ a = 1 }")}; }),
      thrice("a not over required names alone", under_each_key,
             [](const std::string& key) { return key + " = { git = 'g', path = 'p' }\n"; },
             [](const std::string&) {
               // With both "git" and "path" present the required list inside the "not" is met, and
               // that is the error. "a" is absent, so the dependency list adds nothing.
               return Findings{error("not-schema-match", "\"not\" schema is matched", "{ git = 'g', path = 'p' }")};
             }),
      thrice("an empty key", under_each_key,
             [](const std::string& key) { return key + " = { git = 'g', \"\" = 1, a = 'x' }\n"; },
             [](const std::string& key) {
               // "git" satisfies the dependency of "a", and without "path" the "not" stays
               // unmatched, so just the entries speak. The finding for the empty key itself comes
               // last, after those of the entry that follows it, although the strict-mode warning
               // for the same key comes first.
               return Findings{warning("table-strict-additional-keys", strict_message("`" + key + "`", ""), "\"\" = 1"),
                               error("type-mismatch", "expected a value of type Integer, but found String", "'x'"),
                               warning("key-empty", "an empty key is discouraged", "\"\"")};
             }),
      thrice("a key's directive switches its rule off",
             R"({"additionalProperties": {"type": "object", "properties": {"a": {}}, "additionalProperties": false}})",
             [](const std::string& key) {
               // The directive trails one entry and reaches no further: "b" is silenced while "c"
               // on the next line is still refused. The tables are written with headers so that
               // each entry has a line of its own to carry a comment.
               return "[" + key + "]\nb = 1  # varno: lint.rules.key-not-allowed.disabled = true\nc = 2\n";
             },
             [](const std::string&) { return Findings{error("key-not-allowed", "\"c\" is not allowed", "c = 2")}; }),
      thrice("the closest of two candidates reports, strict-mode warnings included",
             R"({"additionalProperties": {"anyOf": [)" + record + R"(, {"properties": {"c": {}}, "required": ["c"]}]}})",
             [](const std::string& key) { return key + " = { a = 1, x = 2 }\n"; },
             [&](const std::string& key) {
               // The first candidate objects to the unnamed "x" and to "a" without "git"; the
               // second would say that "c" is required. Only the findings of the first may appear.
               // The warning on the entry comes before the dependency error, since entries are
               // walked before that check on the table.
               return Findings{warning("table-strict-additional-keys", strict_message("`" + key + "`", "x"), "x = 2"),
                               missing_git("{ a = 1, x = 2 }")};
             }),
  });
}

TEST(TableValidation, NoSchema) {
  // Keys are still checked for emptiness, at warning, without a schema.
  const testing::Outcome outcome = validate_text("", "\"\" = 1\n[t]\n'' = 2");
  // The two spellings of an empty key, basic and literal quotes, are each covered as written, and
  // the second one shows that nested tables are walked too.
  EXPECT_EQ(outcome.findings, (Findings{warning("key-empty", "an empty key is discouraged", "\"\""),
                                        warning("key-empty", "an empty key is discouraged", "''")}));
  // Ordinary keys give no findings at any depth, including a table inside an array.
  EXPECT_TRUE(validate_text("", "a = 1\n[b]\nc = [{ d = 2 }]").valid);
}

TEST(TableValidation, DuplicateFindingsAreReportedOnce) {
  // The same finding from two anyOf members that tie is reported once.
  const testing::Outcome outcome = validate_text(
      R"({"properties": {"v": {"anyOf": [{"type": "integer", "minimum": 5}, {"type": "integer", "minimum": 5}]}}})",
      "v = 1");
  // Both members refuse 1 against the minimum of 5 with the same code, message and range. The
  // comparison is exact, so a second copy would fail it.
  EXPECT_EQ(outcome.findings, (Findings{error("integer-minimum", "the value must be ≥ 5, but found 1", "1")}));
}

TEST(TableValidation, SwitchedOffFindingsStillFailTheDocument) {
  // Every finding switched off: the validation failed all the same, so the
  // answer is an empty list, not "valid".
  const testing::Outcome outcome = validate_text(R"({"properties": {"v": {"type": "integer", "minimum": 5}}})",
                                                 "v = 1  # varno: lint.rules.integer-minimum.disabled = true\n");
  // The two checks belong together: an empty list of findings does not mean that the document is
  // valid, so code that reads the outcome has to look at the flag as well.
  EXPECT_FALSE(outcome.valid);
  EXPECT_EQ(outcome.findings, Findings{});
}

TEST(TableValidation, UnresolvableReferencesAreWarnings) {
  // A reference that leads nowhere is a warning on the value, and the value
  // is not rejected for it.
  const testing::Outcome outcome = validate_text(R"({"properties": {"v": {"$ref": "missing.json"}}})", "v = 1\n");
  // Fatal, because the lines below read the first finding and an empty list would have none.
  ASSERT_EQ(outcome.findings.size(), 1u);
  EXPECT_EQ(outcome.findings[0].code, "schema-resolution");
  EXPECT_EQ(outcome.findings[0].level, document::DiagnosticLevel::Warning);
  // Only the start of the message is fixed here; what follows it is left open and printed on
  // failure.
  EXPECT_TRUE(outcome.findings[0].message.starts_with("schema file not found: ")) << outcome.findings[0].message;
  // A warning is present, so the outcome is asked whether the document was accepted, not whether
  // it had no findings.
  EXPECT_TRUE(outcome.accepted());
}

}  // namespace
}  // namespace varno::validate
