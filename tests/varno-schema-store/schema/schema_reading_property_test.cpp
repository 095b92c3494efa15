// Generated schemas that use every keyword the model knows, in right and
// wrong JSON forms, read under each dialect without an internal failure, and
// every part of the result can be walked. Deep and wide combinations read in
// time linear in their size.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "schema_text.hpp"
#include "schema_walk.hpp"
#include "support/small_stack.hpp"
#include "varno-schema-store/schema/keyword_vocabulary.hpp"

namespace varno::schema {
namespace {

// Keywords are drawn from here with equal chance. A keyword added to the model is not exercised
// until it is listed here, and without a branch in value_for it gets a schema as its value.
const std::vector<std::string> kKeywords = {
    "$id", "$schema", "$ref", "$anchor", "$defs", "definitions", "$dynamicRef", "$dynamicAnchor", "$recursiveRef",
    "$recursiveAnchor", "$vocabulary", "if", "then", "else", "not", "allOf", "anyOf", "oneOf", "items",
    "prefixItems", "additionalItems", "contains", "properties", "patternProperties", "additionalProperties",
    "propertyNames", "dependentSchemas", "type", "enum", "const", "multipleOf", "maximum", "minimum",
    "exclusiveMaximum", "exclusiveMinimum", "maxLength", "minLength", "pattern", "maxItems", "minItems",
    "uniqueItems", "maxContains", "minContains", "maxProperties", "minProperties", "required", "dependentRequired",
    "dependencies", "unevaluatedItems", "unevaluatedProperties", "title", "description", "default", "examples",
    "readOnly", "writeOnly", "deprecated", "deprecationMessage", "$comment", "format", "contentEncoding",
    "contentMediaType", "contentSchema", "x-verud", "x-varno-table-keys-order", "x-varno-array-values-order",
    "x-varno-array-values-order-by", "x-varno-additional-key-label", "x-varno-string-formats"};

// Builds schema text by recursion: schema draws keywords, value_for picks a form for each, and the
// list, map and any_value helpers call schema again one level deeper. Only the depth stops this.
// Choices all come from one engine, so the seed and the order of draws fix the whole run of texts.
class SchemaGenerator {
 public:
  explicit SchemaGenerator(unsigned seed) : random_(seed) {}

  std::string schema(int depth) {
    // From depth 5 on a boolean ends the branch for certain, higher up in about one case of six,
    // so objects sit at depths 0 to 4.
    if (depth > 4 || pick(6) == 0) return pick(2) ? "true" : "false";
    std::string out = "{";
    const int count = 1 + pick(6);
    for (int i = 0; i < count; ++i) {
      if (i > 0) out += ", ";
      // A keyword drawn twice repeats a key; the JSON reader rejects such a
      // text and the test passes over it.
      const std::string& keyword = kKeywords[pick(kKeywords.size())];
      out += "\"" + keyword + "\": " + value_for(keyword, depth);
      // Mixes in unknown keys such as "type_0". The index keeps them from repeating each other
      // within one object, which would make the text unusable.
      if (i + 1 < count && pick(3) == 0) out += ", \"" + keyword + "_" + std::to_string(i) + "\": 1";
    }
    return out + "}";
  }

 private:
  // Gives 0 to n - 1, so n must not be 0. A standard distribution in place of the remainder could
  // give other texts for the same seed on another standard library.
  int pick(std::size_t n) { return static_cast<int>(random_() % n); }

  std::string any_value(int depth) {
    switch (pick(9)) {
      case 0: return "null";
      case 1: return "3";
      case 2: return "-1.5";
      case 3: return "\"#/definitions/a\"";
      case 4: return "[1, \"x\", true]";
      case 5: return "{\"a\": 1}";
      case 6: return "4294967296";
      case 7: return "\"#\"";
      default: return schema(depth + 1);
    }
  }

  std::string schema_list(int depth) {
    std::string out = "[";
    const int count = pick(4);
    // any_value takes the depth as it is, because it adds one itself before it calls schema.
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + (pick(5) ? schema(depth + 1) : any_value(depth));
    return out + "]";
  }

  std::string schema_map(int depth) {
    std::string out = "{";
    const int count = pick(4);
    for (int i = 0; i < count; ++i) {
      // The index makes each key unique in its map. The other form, such as "a/b~1", holds the two
      // characters that a JSON Pointer must escape, and "p0" is the name that generated references
      // look for under definitions.
      out += (i ? ", \"" : "\"") + std::string(pick(2) ? "p" : "a/b~") + std::to_string(i) + "\": ";
      out += pick(5) ? schema(depth + 1) : any_value(depth);
    }
    return out + "}";
  }

  std::string value_for(const std::string& keyword, int depth) {
    if (pick(5) == 0) return any_value(depth);  // a wrong form now and then
    if (keyword == "type") {
      return pick(2) ? "\"" + std::string(pick(2) ? "string" : "object") + "\""
                     : "[\"integer\", \"number\", \"null\", \"array\", \"boolean\"]";
    }
    if (keyword == "allOf" || keyword == "anyOf" || keyword == "oneOf" || keyword == "prefixItems") {
      return schema_list(depth);
    }
    if (keyword == "items") return pick(2) ? schema_list(depth) : schema(depth + 1);
    if (keyword == "properties" || keyword == "patternProperties" || keyword == "$defs" ||
        keyword == "definitions" || keyword == "dependentSchemas" || keyword == "dependencies") {
      return schema_map(depth);
    }
    if (keyword == "enum" || keyword == "examples" || keyword == "required") return "[\"a\", 1, {\"b\": [2]}, null]";
    if (keyword == "$ref" || keyword == "$dynamicRef" || keyword == "$recursiveRef") {
      return pick(2) ? "\"#\"" : "\"#/definitions/p0\"";
    }
    if (keyword == "$anchor" || keyword == "$dynamicAnchor") return "\"anchor" + std::to_string(pick(3)) + "\"";
    if (keyword == "$id") return pick(2) ? "\"#name\"" : "\"sub/" + std::to_string(pick(3)) + ".json\"";
    if (keyword == "format") return pick(2) ? "\"date\"" : "\"email\"";
    if (keyword == "x-verud") return pick(2) ? "{\"hidden\": true}" : "{\"hidden\": 1}";
    if (keyword == "x-varno-table-keys-order") return pick(2) ? "\"schema\"" : "{\"properties\": \"ascending\"}";
    if (keyword == "x-varno-array-values-order") return "{\"oneOf\": [\"ascending\", \"version-sort\"]}";
    if (keyword == "deprecated" || keyword == "uniqueItems" || keyword == "$recursiveAnchor") return "true";
    // Matches by prefix, so minimum, maxLength and minContains get a number, but exclusiveMinimum
    // does not and falls through to a schema.
    if (keyword.rfind("min", 0) == 0 || keyword.rfind("max", 0) == 0 || keyword == "multipleOf") return "2";
    return schema(depth + 1);
  }

  std::mt19937 random_;
};

TEST(SchemaReadingProperty, GeneratedSchemasReadInEveryDialect) {
  const std::vector<OptionalDialect> dialects = {JsonSchemaDialect::Draft07, JsonSchemaDialect::Draft2019_09,
                                                 JsonSchemaDialect::Draft2020_12, std::nullopt};
  SchemaGenerator generator(20240611);
  int read = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string text = generator.schema(0);
    auto parsed = json::parse_json(text);
    if (!parsed || !parsed->root->is_object()) continue;  // a repeated key, or a boolean root
    for (const OptionalDialect dialect : dialects) {
      // Parses and reads the text afresh, so no anchor or remembered reading passes from one
      // dialect to the next. The tree parsed above only decides whether the text is usable.
      auto result = testing::read_schema(text, dialect);
      if (result->entry) testing::walk_schema(*result->entry);
      for (const auto& [key, anchor] : result->anchors) testing::walk_schema(anchor);
      ++read;
    }
  }
  // Each usable text adds four readings, so at least 151 of the 400 texts must get through.
  // Without this check a generator whose texts were all skipped would pass.
  EXPECT_GT(read, 600);
}

TEST(SchemaReadingProperty, NestingReadsInLinearTime) {
  test_support::run_on_small_stack([] {
    // Untyped combinators with table keywords admit every kind; each kind
    // re-reads the members, so without remembering readings the cost would
    // be 6 to the power of the depth.
    for (const std::string& shape : {std::string(R"({"anyOf": [X], "properties": {}})"),
                                     std::string(R"({"allOf": [X, X], "oneOf": [X]})"),
                                     std::string(R"({"type": ["string", "object", "array"], "not": X, "items": X})")}) {
      // As deep as the JSON reader allows, or past 1 MB.
      std::string text = "true";
      // Each pass puts the text so far in place of every X. The first shape has one X and grows by
      // 31 characters a pass, so it nests deeply; the second has three, roughly triples, and would
      // reach 1,062,868 characters at pass ten.
      while (text.size() < 1'000'000) {
        std::string next = shape;
        // The search goes on behind the inserted text, which holds no X of its own and may be
        // long.
        for (std::size_t at = next.find('X'); at != std::string::npos; at = next.find('X', at + text.size())) {
          next.replace(at, 1, text);
        }
        // The new text is tried before it is taken, so after the break text is still the last one
        // the reader accepted.
        if (!json::parse_json(next)) break;
        text = std::move(next);
      }
      const auto start = std::chrono::steady_clock::now();
      auto result = testing::read_schema(text, JsonSchemaDialect::Draft2020_12);
      ASSERT_TRUE(result->entry) << shape;
      // Generous: linear reading takes milliseconds; exponential never ends.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << shape;
    }
  });
}

}  // namespace
}  // namespace varno::schema
