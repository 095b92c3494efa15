// Schemas and documents deep enough to exhaust a small stack if validation
// followed them with plain recursion, and schemas that lead back to
// themselves: every one ends, on a thread with a host worker's stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/internal_error.hpp"
#include "support/small_stack.hpp"
#include "validation_fixture.hpp"

namespace varno::validate {
namespace {

using testing::error;
using testing::Finding;
using testing::validate_text;
using Findings = std::vector<Finding>;

// Definitions d0 to d{depth-1}, each a combinator over the next, the last
// one an integer of at most 0.
std::string nested_schema(const std::string& combinator, int depth) {
  std::string definitions;
  for (int i = 0; i < depth; ++i) {
    definitions += "\"d" + std::to_string(i) + "\": {\"" + combinator + "\": [{\"$ref\": \"#/definitions/d" +
                   std::to_string(i + 1) + "\"}]}, ";
  }
  definitions += "\"d" + std::to_string(depth) + "\": {\"type\": \"integer\", \"maximum\": 0}";
  return "{\"definitions\": {" + definitions + "}, \"properties\": {\"v\": {\"$ref\": \"#/definitions/d0\"}}}";
}

TEST(DeepValidation, ThousandNestedCombinators) {
  test_support::run_on_small_stack([] {
    for (const char* combinator : {"allOf", "anyOf", "oneOf"}) {
      const std::string schema = nested_schema(combinator, 1000);
      EXPECT_TRUE(validate_text(schema, "v = 0").findings.empty()) << combinator;
      EXPECT_EQ(validate_text(schema, "v = 1").findings,
                (Findings{error("integer-maximum", "the value must be ≤ 0, but found 1", "1")}))
          << combinator;
    }
  });
}

TEST(DeepValidation, SchemasThatLeadBackToThemselvesEnd) {
  struct Case {
    const char* schema;
    const char* toml;
  };
  const Case cases[] = {
      {R"({"properties": {"v": {"$ref": "#/definitions/self"}}, "definitions": {"self": {"not": {"$ref": "#/definitions/self"}}}})",
       "v = 1"},
      {R"({"allOf": [{"$ref": "#"}], "additionalProperties": true})", "a = 1"},
      {R"({"anyOf": [{"$ref": "#"}], "additionalProperties": true})", "a = 1"},
      {R"({"oneOf": [{"$ref": "#"}, {"$ref": "#"}], "additionalProperties": true})", "a = 1"},
      {R"({"not": {"$ref": "#"}, "additionalProperties": true})", "a = 1"},
      {R"({"if": {"$ref": "#"}, "then": {"$ref": "#"}, "else": {"$ref": "#"}, "additionalProperties": true})", "a = 1"},
      {R"({"properties": {"v": {"$ref": "#/definitions/a"}}, "definitions": {"a": {"allOf": [{"$ref": "#/definitions/b"}]},
           "b": {"anyOf": [{"$ref": "#/definitions/a"}, {"not": {"$ref": "#/definitions/b"}}]}}})",
       "v = [1, { x = 2 }]"},
  };
  test_support::run_on_small_stack([&] {
    for (const Case& c : cases) {
      // Only that it ends matters here; what a self-referring "not" concludes is its own business.
      (void)validate_text(c.schema, c.toml);
    }
  });
}

TEST(DeepValidation, DeepTablesUnderARecursiveSchema) {
  // 128 inline tables nested, each holding a dotted key of 100 parts: 12,800 levels of tables.
  std::string toml = "v = ";
  std::string dotted;
  for (int part = 0; part < 100; ++part) dotted += (part ? ".k" : "k");
  for (int level = 0; level < 127; ++level) toml += "{ " + dotted + " = ";
  toml += "1";
  for (int level = 0; level < 127; ++level) toml += " }";
  const char* schema = R"({"properties": {"v": {"$ref": "#/definitions/node"}},
      "definitions": {"node": {"type": ["object", "integer"], "maximum": 0, "additionalProperties": {"$ref": "#/definitions/node"}}}})";
  test_support::run_on_small_stack([&] {
    const testing::Outcome outcome = validate_text(schema, toml);
    ASSERT_EQ(outcome.findings.size(), 1u);
    EXPECT_EQ(outcome.findings[0].code, "integer-maximum");
    // Without a schema the same document is walked for what needs none.
    EXPECT_TRUE(validate_text("", toml).valid);
  });
}

TEST(DeepValidation, ReferencesByPointerAtEveryLevel) {
  // 1,000 levels of tables (10 inline tables nested, each holding a dotted
  // key of 100 parts), each level's schema named by a pointer: the root, a
  // member, a nested object; with a "type" and without one.
  std::string toml = "v = ";
  std::string dotted;
  for (int part = 0; part < 100; ++part) dotted += (part ? ".k" : "k");
  for (int level = 0; level < 9; ++level) toml += "{ " + dotted + " = ";
  toml += "{ " + dotted + " = 1";
  for (int level = 0; level < 10; ++level) toml += " }";
  struct Case {
    const char* schema;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {R"({"type": "object", "additionalProperties": {"$ref": "#"}})", {"type-mismatch"}},
      {R"({"additionalProperties": {"$ref": "#"}})", {}},
      {R"({"anyOf": [{"type": "object", "additionalProperties": {"$ref": "#/anyOf/0"}}]})", {"type-mismatch"}},
      {R"({"properties": {"v": {"$ref": "#/x/n"}}, "x": {"n": {"type": ["object", "integer"], "maximum": 0,
           "additionalProperties": {"$ref": "#/x/n"}}}})",
       {"integer-maximum"}},
  };
  test_support::run_on_small_stack([&] {
    for (const Case& c : cases) {
      std::vector<std::string> codes;
      for (const Finding& finding : validate_text(c.schema, toml).findings) codes.push_back(finding.code);
      EXPECT_EQ(codes, c.codes) << c.schema;
    }
  });
}

TEST(DeepValidation, CombinatorsWhoseMembersBothDescendEndAsAnInternalFailure) {
  // Each level validates the child through both members of the any-of, so the
  // work doubles (or more) per level: 40 levels would take days at the least.
  const char* schemas[] = {
      R"({"anyOf": [{"$ref": "#"}, {"type": "object", "additionalProperties": {"$ref": "#"}}]})",
      R"({"$ref": "#/definitions/n", "definitions": {"n": {"anyOf": [{"$ref": "#/definitions/n"},
          {"type": "object", "additionalProperties": {"$ref": "#/definitions/n"}}]}}})",
  };
  std::string toml = "v = ";
  for (int level = 0; level < 40; ++level) toml += "{ k = ";
  toml += "1";
  for (int level = 0; level < 40; ++level) toml += " }";
  test_support::run_on_small_stack([&] {
    for (const char* schema : schemas) {
      try {
        (void)validate_text(schema, toml);
        ADD_FAILURE() << "no internal failure for " << schema;
      } catch (const platform::InternalError& error) {
        EXPECT_STREQ(error.what(), "the schema validation of this document takes too many steps");
      }
    }
    // A few levels of the same stay well within the budget and are validated.
    EXPECT_EQ(validate_text(schemas[1], "v = { k = { k = 1 } }").findings.size(), 1u);
  });
}

}  // namespace
}  // namespace varno::validate
