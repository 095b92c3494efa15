// The combinators' outcomes: which findings the user sees when one, several
// or no member matches, ties between equally close members, nesting, and
// "not" and "if"/"then"/"else".

#include <gtest/gtest.h>

#include <optional>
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

// Checks which findings combinators leave for the user, by validating short TOML texts against
// small schemas placed on the key "v". The first four groups are tables of cases: run_cases
// completes each schema and passes the list to the shared fixture, which holds the actual
// comparison. The last group calls validate_text itself, because it compares several spellings of
// one schema with each other instead of with findings written out by hand. No state passes from
// one case to the next, but the order of members within a schema matters, since findings are
// listed by it.
struct Case {
  // The rule the case pins down. Some names continue the one before them ("and before the best
  // member's when none matches"), so keep such neighbours together when adding or moving cases.
  const char* name;
  const char* schema;  // the schema of the key "v"
  const char* toml;
  // Warnings belong here as well as errors; an empty list stands for a text that gives neither.
  // The last argument of each finding is the piece of the document it covers: for "v = 1", "1" is
  // the value alone and "v = 1" includes the key.
  Findings findings;
};

void run_cases(const std::vector<Case>& cases) {
  std::vector<testing::FindingsCase> wrapped;
  // The cases give only the schema of "v", so schema_of_v has to build the full document schema
  // before the fixture can use it.
  for (const Case& c : cases) wrapped.push_back({c.name, testing::schema_of_v(c.schema), c.toml, c.findings});
  testing::expect_findings(wrapped);
}

// A member matches when it gives no error, so a warning alone does not stop it. When none matches,
// closeness decides who reports. With v = 1, the string member fails on the type while the integer
// member passes it and fails only on 1 ≥ 5, so just the minimum is reported. With v = 3, both
// integer members pass the type and fail one bound each (3 < 5 and 3 > 0); neither is closer, so
// both report in member order.
TEST(Combinators, AnyOfReportsTheClosestMember) {
  // In the const case the first member gives three errors (x has the wrong type, y and z are not
  // allowed) and the second only one, the missing q. The first is still the one reported, because
  // kind = 'a' met its const: neither fewer errors nor more valid keys outweigh that. The last two
  // cases fix where the any-of's own "not" goes: for v = 1 it follows the warning of a matching
  // member, but precedes the minimum error when no member matches.
  run_cases({
      {"a match hides the other members' findings", R"({"anyOf": [{"type": "string"}, {"type": "integer", "minimum": 5}]})",
       "v = 'x'", {}},
      {"the member whose type matched is closer",
       R"({"anyOf": [{"type": "string"}, {"type": "integer", "minimum": 5}]})", "v = 1",
       {error("integer-minimum", "the value must be ≥ 5, but found 1", "1")}},
      {"a member whose const matched beats one with more valid keys",
       R"({"anyOf": [{"type": "object", "properties": {"kind": {"const": "a"}, "x": {"type": "integer"}}, "additionalProperties": false},
                     {"type": "object", "properties": {"y": {}, "z": {}}, "required": ["q"], "additionalProperties": true}]})",
       "v = { kind = 'a', x = 'no', y = 1, z = 2 }",
       {error("type-mismatch", "expected a value of type Integer, but found String", "'no'"),
        error("key-not-allowed", "\"y\" is not allowed", "y = 1"), error("key-not-allowed", "\"z\" is not allowed", "z = 2")}},
      {"equally close members report both, the first first",
       R"({"anyOf": [{"type": "integer", "minimum": 5}, {"type": "integer", "maximum": 0}]})", "v = 3",
       {error("integer-minimum", "the value must be ≥ 5, but found 3", "3"),
        error("integer-maximum", "the value must be ≤ 0, but found 3", "3")}},
      {"a member with only a warning matches",
       R"({"anyOf": [{"type": "integer", "deprecated": true}, {"type": "string"}]})", "v = 1",
       {warning("deprecated", "`v = 1` is deprecated", "1")}},
      {"a deprecated any-of warns only when a member matches",
       R"({"anyOf": [{"type": "integer"}], "deprecated": true})", "v = 1", {warning("deprecated", "`v` is deprecated", "v = 1")}},
      {"an empty any-of accepts", R"({"anyOf": []})", "v = 1", {}},
      {"the any-of's own not comes after the members' findings when one matches",
       R"({"anyOf": [{"type": "integer", "deprecated": true}], "not": {"const": 1}})", "v = 1",
       {warning("deprecated", "`v = 1` is deprecated", "v = 1"), error("not-schema-match", "\"not\" schema is matched", "1")}},
      {"and before the best member's when none matches",
       R"({"anyOf": [{"type": "integer", "minimum": 5}], "not": {"const": 1}})", "v = 1",
       {error("not-schema-match", "\"not\" schema is matched", "1"),
        error("integer-minimum", "the value must be ≥ 5, but found 1", "1")}},
  });
}

// The message gives the matches against the number of members. For v = 1, the integer member and
// the bare "minimum": 0 both accept, since a member without a type still applies, which makes 2 of
// 3. TOML has no null, so a null member can't match, yet it stays in the total: null, integer and
// number give "1 of 3" with two matches, not "1 of 2".
TEST(Combinators, OneOfCountsMatches) {
  // Two outcomes differ from any-of and are easy to level by mistake: an empty one-of is an error
  // where an empty any-of accepts, and a deprecated one-of whose single member matches gives no
  // warning where a deprecated any-of does.
  run_cases({
      {"exactly one match", R"({"oneOf": [{"type": "string"}, {"type": "integer"}, {"type": "boolean"}]})", "v = 1", {}},
      {"two matches", R"({"oneOf": [{"type": "integer"}, {"minimum": 0}, {"type": "string"}]})", "v = 1",
       {error("one-of-multiple-match", "1 of 3 schemas must be matched, but found 2 matched schemas", "1")}},
      {"no match reports the closest member",
       R"({"oneOf": [{"type": "integer", "maximum": 0}, {"type": "string"}]})", "v = 1",
       {error("integer-maximum", "the value must be ≤ 0, but found 1", "1")}},
      {"an empty one-of", R"({"oneOf": []})", "v = 1",
       {error("one-of-no-match", "1 of 0 schemas must be matched, but no schema candidates were available", "1")}},
      {"a null member is skipped but counted",
       R"({"oneOf": [{"type": "null"}, {"type": "integer"}, {"type": "number"}]})", "v = 1",
       {error("one-of-multiple-match", "1 of 3 schemas must be matched, but found 2 matched schemas", "1")}},
      {"the single match's warning is kept",
       R"({"oneOf": [{"type": "integer", "deprecated": true}, {"type": "string"}]})", "v = 1",
       {warning("deprecated", "`v = 1` is deprecated", "1")}},
      {"a deprecated one-of with a single match does not warn", R"({"oneOf": [{"type": "integer"}], "deprecated": true})",
       "v = 1", {}},
  });
}

// All-of does not stop at the first failure: 3 is below 5 and leaves 1 when divided by 2, so both
// errors appear. A "not" turns its schema's verdict round and hides that schema's own findings: 12
// meets the minimum of 10 and is rejected, 5 misses it and passes without a word about the
// minimum. In the boolean case "not": false accepts any value and "not": true none, so exactly one
// error remains.
TEST(Combinators, AllOfNotAndConditionals) {
  // The conditional cases follow one path each. { c = 1 } lacks a, so the condition fails silently
  // and "else" asks for b, which leaves a single error. { a = 1 } passes the condition with a
  // deprecation warning, which is kept, and "then" adds the missing b after it. With neither
  // branch present, a failed condition has no effect on the verdict.
  run_cases({
      {"all-of keeps every member's findings in member order",
       R"({"allOf": [{"type": "integer", "minimum": 5}, {"type": "integer", "multipleOf": 2}]})", "v = 3",
       {error("integer-minimum", "the value must be ≥ 5, but found 3", "3"),
        error("integer-multiple-of", "the value 3 is not a multiple of 2", "3")}},
      {"a deprecated all-of with nothing else found", R"({"allOf": [{"type": "integer"}], "deprecated": true})", "v = 3",
       {warning("deprecated", "`v` is deprecated", "v = 3")}},
      {"not rejects what its schema accepts", R"({"type": "integer", "not": {"minimum": 10}})", "v = 12",
       {error("not-schema-match", "\"not\" schema is matched", "12")}},
      {"not accepts what its schema rejects, silently", R"({"type": "integer", "not": {"minimum": 10}})", "v = 5", {}},
      {"not of a combinator", R"({"type": "integer", "not": {"anyOf": [{"const": 1}, {"const": 2}]}})", "v = 2",
       {error("not-schema-match", "\"not\" schema is matched", "2")}},
      {"not true and not false", R"({"allOf": [{"not": false}, {"not": true}]})", "v = 'x'",
       {error("not-schema-match", "\"not\" schema is matched", "'x'")}},
      // Neither member is closer: the all-of met no type check, the string member failed its own.
      {"nested combinators", R"({"anyOf": [{"allOf": [{"type": "integer"}, {"not": {"const": 3}}]}, {"type": "string"}]})",
       "v = 3",
       {error("not-schema-match", "\"not\" schema is matched", "3"),
        error("type-mismatch", "expected a value of type String, but found Integer", "3")}},
      {"if without then or else", R"({"type": "object", "if": {"required": ["a"]}, "additionalProperties": true})",
       "v = { b = 1 }", {}},
      {"a failed if reports nothing, its else decides",
       R"({"type": "object", "if": {"required": ["a"]}, "else": {"required": ["b"], "additionalProperties": true},
           "additionalProperties": true})",
       "v = { c = 1 }", {error("table-key-required", "\"b\" is required", "{ c = 1 }")}},
      {"a passed if with a warning keeps it first",
       R"({"type": "object", "if": {"properties": {"a": {"deprecated": true}}, "additionalProperties": true},
           "then": {"required": ["b"], "additionalProperties": true}, "additionalProperties": true})",
       "v = { a = 1 }",
       {warning("deprecated", "`v.a = 1` is deprecated", "1"), error("table-key-required", "\"b\" is required", "{ a = 1 }")}},
  });
}

// "not" and the "if" condition are validated for their verdict alone, a
// table's "anyOf"/"oneOf" candidates only once, and candidates first without
// message texts: the outcomes must be those of validating everything in full.
TEST(Combinators, VerdictsAndKeptCandidatesDecideAsInFull) {
  // A "not" accepts as soon as one part of its schema fails, so matching members are not enough: {
  // a = 1 } meets the any-of asking for a, but passes because a is no string, b is missing or
  // other keys are closed off. Nested "not"s cancel out: { a = 1 } fails the inner one, so the
  // outer accepts; { b = 1 } goes the other way. In the cases with a maximum of -1, v = 1 fails
  // both bounds and both are reported, while v = -3 satisfies the last member and leaves its
  // warning only.
  run_cases({
      {"a not whose table misses a required key accepts",
       R"({"type": "object", "additionalProperties": true, "not": {"required": ["x", "y"]}})", "v = { x = 1, z = 2 }",
       {}},
      {"a not whose table holds every required key rejects",
       R"({"type": "object", "additionalProperties": true, "not": {"required": ["x"], "maxProperties": 2}})",
       "v = { x = 1, z = 2 }", {error("not-schema-match", "\"not\" schema is matched", "{ x = 1, z = 2 }")}},
      {"a not whose table has too many keys accepts",
       R"({"type": "object", "additionalProperties": true, "not": {"maxProperties": 1}})", "v = { x = 1, z = 2 }", {}},
      {"a not whose members reject the table accepts",
       R"({"type": "object", "additionalProperties": true,
           "not": {"anyOf": [{"required": ["git", "path"]}, {"required": ["workspace"]}]}})",
       "v = { git = 'u', version = '1' }", {}},
      {"a not whose member accepts the table rejects",
       R"({"type": "object", "additionalProperties": true,
           "not": {"anyOf": [{"required": ["git", "path"]}, {"required": ["workspace"]}]}})",
       "v = { workspace = true, version = '1' }",
       {error("not-schema-match", "\"not\" schema is matched", "{ workspace = true, version = '1' }")}},
      // A "not" schema that names its type beside its combinators: only they,
      // and nothing else of the schema, may decide.
      {"a typed not whose members reject the table accepts",
       R"({"type": "object", "additionalProperties": true,
           "not": {"type": "object", "anyOf": [{"type": "object", "required": ["git", "path"]}, {"required": ["workspace"]}]}})",
       "v = { git = 'u', version = '1' }", {}},
      {"a typed not whose member accepts the table rejects, the keys it does not name aside",
       R"({"type": "object", "additionalProperties": true,
           "not": {"type": "object", "anyOf": [{"type": "object", "required": ["git", "path"]}, {"required": ["workspace"]}]}})",
       "v = { git = 'u', path = 'p', version = '1' }",
       {error("not-schema-match", "\"not\" schema is matched", "{ git = 'u', path = 'p', version = '1' }")}},
      {"a typed not over an empty any-of rejects every table",
       R"({"type": "object", "additionalProperties": true, "not": {"type": "object", "anyOf": []}})", "v = { a = 1 }",
       {error("not-schema-match", "\"not\" schema is matched", "{ a = 1 }")}},
      // The first member leads back to the schema of "v", whose "not" then
      // meets its own schema in progress for the table: that inner "not"
      // holds, so the member matches although the other fails.
      {"a typed not whose member leads back to its own schema rejects",
       R"({"type": "object", "additionalProperties": true,
           "not": {"type": "object", "anyOf": [{"$ref": "#/properties/v"}, {"type": "object", "required": ["b"]}]}})",
       "v = { a = 1 }", {error("not-schema-match", "\"not\" schema is matched", "{ a = 1 }")}},
      {"a typed not whose own not rejects the table accepts",
       R"({"type": "object", "additionalProperties": true, "not": {"type": "object", "not": {"required": ["a"]}}})",
       "v = { a = 1 }", {}},
      {"a typed not whose own not accepts the table rejects",
       R"({"type": "object", "additionalProperties": true, "not": {"type": "object", "not": {"required": ["a"]}}})",
       "v = { b = 1 }", {error("not-schema-match", "\"not\" schema is matched", "{ b = 1 }")}},
      {"a typed not whose properties reject the table accepts though its members match",
       R"({"type": "object", "additionalProperties": true,
           "not": {"type": "object", "properties": {"a": {"type": "string"}}, "anyOf": [{"required": ["a"]}]}})",
       "v = { a = 1 }", {}},
      {"a typed not whose required key is missing accepts though its members match",
       R"({"type": "object", "additionalProperties": true,
           "not": {"type": "object", "required": ["b"], "anyOf": [{"required": ["a"]}]}})",
       "v = { a = 1 }", {}},
      {"a typed not closed to other keys accepts though its members match",
       R"({"type": "object", "additionalProperties": true,
           "not": {"type": "object", "additionalProperties": false, "anyOf": [{"required": ["a"]}]}})",
       "v = { a = 1 }", {}},
      // Both members match; only the keys of both leave nothing unevaluated.
      {"below a not, every matching member's keys count as evaluated",
       R"({"type": "object", "additionalProperties": true, "not": {"unevaluatedProperties": false,
           "anyOf": [{"properties": {"a": {}}}, {"properties": {"b": {}}}]}})",
       "v = { a = 1, b = 2 }", {error("not-schema-match", "\"not\" schema is matched", "{ a = 1, b = 2 }")}},
      {"and a key no member evaluates is unevaluated there",
       R"({"type": "object", "additionalProperties": true, "not": {"unevaluatedProperties": false,
           "anyOf": [{"properties": {"a": {}}}, {"properties": {"c": {}}}]}})",
       "v = { a = 1, b = 2 }", {}},
      // Candidates are tried without message texts; those reported are validated again with them.
      {"nested candidates that tie report with their texts",
       R"({"anyOf": [{"anyOf": [{"type": "integer", "minimum": 5}, {"type": "boolean"}]}, {"type": "string"},
                     {"type": "integer", "maximum": -1, "deprecated": true}]})",
       "v = 1",
       {error("integer-minimum", "the value must be ≥ 5, but found 1", "1"),
        error("integer-maximum", "the value must be ≤ -1, but found 1", "1")}},
      {"candidates of another type, tried first, report their mismatches in full when none matches",
       R"({"anyOf": [{"type": "string"}, {"type": "boolean"}, {"type": "integer", "minimum": 5}]})",
       "v = { a = 1 }",
       {error("type-mismatch", "expected a value of type String, but found Table", "{ a = 1 }"),
        error("type-mismatch", "expected a value of type Boolean, but found Table", "{ a = 1 }"),
        error("type-mismatch", "expected a value of type Integer, but found Table", "{ a = 1 }")}},
      {"a match with a warning reports it with its text",
       R"({"anyOf": [{"anyOf": [{"type": "integer", "minimum": 5}, {"type": "boolean"}]}, {"type": "string"},
                     {"type": "integer", "maximum": -1, "deprecated": true}]})",
       "v = -3", {warning("deprecated", "`v = -3` is deprecated", "-3")}},
      // A member that asks only for keys matches with strict-mode warnings,
      // which the table drops: its trial stands for its full validation.
      {"a table's member asking only for keys matches without its strict-mode warnings",
       R"({"type": "object", "additionalProperties": true, "anyOf": [{"required": ["a"]}, {"required": ["b"]}]})",
       "v = { a = 1, c = 2 }", {}},
      {"and such members that tie report with their texts when none matches",
       R"({"type": "object", "additionalProperties": true, "anyOf": [{"required": ["a"]}, {"required": ["b"]}]})",
       "v = { c = 2 }",
       {error("table-key-required", "\"a\" is required", "{ c = 2 }"),
        error("table-key-required", "\"b\" is required", "{ c = 2 }")}},
      {"a one-of of such members matches once",
       R"({"type": "object", "additionalProperties": true, "oneOf": [{"required": ["a"]}, {"minProperties": 3}]})",
       "v = { a = 1, c = 2 }", {}},
      {"below another combinator's candidate such a member is validated again",
       R"({"anyOf": [{"type": "string"}, {"type": "object", "additionalProperties": true,
                                         "anyOf": [{"required": ["a"]}, {"required": ["b"]}]}]})",
       "v = { b = 1, c = 2 }", {}},
      {"the closest of a table's candidates reports, each validated once",
       R"({"type": "object", "additionalProperties": true, "anyOf": [{"required": ["a"], "additionalProperties": true},
                                       {"properties": {"b": {"type": "string"}}, "additionalProperties": true}]})",
       "v = { b = 1 }", {error("type-mismatch", "expected a value of type String, but found Integer", "1")}},
  });
}

// A "not" over a table whose schema is a record of nothing but an "anyOf"
// of records that the table fails on their required keys is answered from
// the records as the schema keeps them. Each document is validated against
// that form, against forms that take the general step (a keyword that
// changes nothing on the "not" schema, a member with a condition) and
// against members reached through references: all must give the same
// outcome, where the short answer holds and where it falls back (a member
// matches, the table carries a directive).
TEST(Combinators, NotOfRequiredRecordsDecidesAsTheGeneralStep) {
  // A fragment that starts with a comma because it continues an object. Only the last form refers
  // to these definitions, but every form gets them, so that the schemas differ in nothing but the
  // "not".
  const char* const kDefinitions =
      R"(, "definitions": {"both": {"type": "object", "required": ["git", "path"]},
                            "ws": {"type": "object", "required": ["workspace"]}})";
  // All forms mean the same: the table has both git and path, or it has workspace. A minimum of 0
  // properties holds for any table, and an "if" without "then" or "else" decides nothing. The
  // first form supplies the outcome the others are compared with, so its position matters.
  const char* const forms[] = {
      R"({"type": "object", "anyOf": [{"type": "object", "required": ["git", "path"]},
                                       {"type": "object", "required": ["workspace"]}]})",
      R"({"type": "object", "minProperties": 0, "anyOf": [{"type": "object", "required": ["git", "path"]},
                                                           {"type": "object", "required": ["workspace"]}]})",
      R"({"type": "object", "anyOf": [{"type": "object", "required": ["git", "path"]},
                                       {"type": "object", "required": ["workspace"], "if": {"required": ["z"]}}]})",
      R"({"type": "object", "anyOf": [{"$ref": "#/definitions/both"}, {"$ref": "#/definitions/ws"}]})",
  };
  struct Document {
    const char* toml;
    // Whether "v" is expected to be refused, which is the case when a member of the "not" matches
    // and the document does not switch the rule off.
    bool rejected;
  };
  // In the first document path belongs to w, so v has only git and neither member matches. The
  // empty table fails both members too. The two rejected documents each satisfy one member: git
  // with path, then workspace. The last two use a header so that a directive can stand on the
  // table's own line; workspace = true would match there, but with the rule disabled the document
  // is still accepted.
  const Document documents[] = {
      {"v = { git = 'u', version = '1' }\nw = { path = 'p' }\n", false},
      {"v = { version = '1', features = ['a'] }", false},
      {"v = {}", false},
      {"v = { git = 'u', path = 'p' }", true},
      {"v = { workspace = true }", true},
      {"[v]  # varno: lint.rules.not-schema-match.disabled = true\nversion = '1'\n", false},
      {"[v]  # varno: lint.rules.not-schema-match.disabled = true\nworkspace = true\n", false},
  };
  for (const Document& document : documents) {
    // Starts empty for each document, as outcomes can only be compared between forms that were
    // given the same text.
    std::optional<testing::Outcome> first;
    for (const char* form : forms) {
      // The outer schema takes any table with any keys, which leaves the "not" as the one thing
      // that can reject v. The literal stops right after "not", the form fills in its value and
      // the added brace closes the object.
      const std::string schema = testing::schema_of_v(
          std::string(R"({"type": "object", "additionalProperties": true, "not": )") + form + "}", kDefinitions);
      testing::Outcome outcome = validate_text(schema, document.toml);
      // Lasts until the end of this pass of the loop, so a failure in any check below names both
      // the document and the form.
      SCOPED_TRACE(std::string(document.toml) + " against " + form);
      if (!first) {
        // Only the first form is held against the written expectation. The others are compared
        // with its outcome, so they are tied to the same expectation through it.
        EXPECT_EQ(outcome.accepted(), !document.rejected);
        first = std::move(outcome);
        // Without this the moved-from outcome would go on to be compared with the one just stored.
        continue;
      }
      EXPECT_EQ(outcome.valid, first->valid);
      // Two forms could agree on the verdict and still report different things, so the findings
      // are compared as well. Neither check ends the test, and the remaining forms and documents
      // still run after a mismatch.
      EXPECT_EQ(outcome.findings, first->findings);
    }
  }
}

}  // namespace
}  // namespace varno::validate
