/*
 * Checks how a schema's JSON object becomes a SchemaKeywords record, what a SchemaNode built on
 * such a record says about kinds and reference siblings, and which keywords belong to which
 * dialect. The record tests parse a text, read it and look at the fields; the node tests wrap the
 * same record and ask it questions. A keyword in a wrong JSON form is expected to count as absent
 * instead of failing the read, and unusable list entries drop out one by one.
 */
#include "varno-schema-store/schema/schema_keywords.hpp"

#include <gtest/gtest.h>

#include "schema_text.hpp"
#include "varno-schema-store/schema/keyword_vocabulary.hpp"

namespace varno::schema {
namespace {

using testing::parse_object;

std::shared_ptr<const SchemaKeywords> read(std::string_view text, OptionalDialect dialect = std::nullopt) {
  return read_schema_node(parse_object(text), dialect);
}

TEST(SchemaKeywords, TypeForms) {
  // Of the four entries, 1 is no string and "strnig" is no known type; both drop out and the two
  // "string" entries remain.
  auto k = read(R"({"type": ["string", 1, "strnig", "string"]})");
  ASSERT_TRUE(k->type);
  ASSERT_EQ(k->type->size(), 2u);  // duplicates stay
  EXPECT_EQ((*k->type)[0].value, JsonSchemaType::String);
  // The span is half open and takes in the quotes: the opening one is at offset 10, the closing
  // one at 17.
  EXPECT_EQ((*k->type)[0].span, (text::Span{10, 18}));
  for (std::string_view text : {R"({"type": ["strnig"]})", R"({"type": []})", R"({"type": 5})"}) {
    EXPECT_FALSE(read(text)->type) << text;
  }
}

TEST(SchemaKeywords, CountsAndLiterals) {
  struct Case {
    std::string value;
    std::optional<std::uint32_t> count;
  };
  // 4294967295 is the largest 32-bit count. One more must give no count at all, neither 0 by
  // wrapping nor the largest value by clamping. 3.0 is a whole number and counts as 3.
  for (const Case& c : std::vector<Case>{{"3.5", {}}, {"-1", {}}, {"4294967296", {}}, {"0", 0u},
                                         {"4294967295", 4294967295u}, {"3.0", 3u}, {"\"3\"", {}}}) {
    auto k = read("{\"minLength\": " + c.value + "}");
    EXPECT_EQ(k->min_length ? std::optional(k->min_length->value) : std::nullopt, c.count) << c.value;
  }
  auto k = read(R"({"const": null, "enum": [], "examples": 1, "minimum": 2.5, "maximum": 1e2})");
  ASSERT_TRUE(k->const_value);
  EXPECT_TRUE(k->const_value->value.is_null());
  // An empty enum must differ from an absent one, because it admits no kind, as AdmitsKind shows.
  // An enum that is no array is left unset.
  ASSERT_TRUE(k->enum_values);
  EXPECT_TRUE(k->enum_values->empty());
  EXPECT_TRUE(k->examples.empty());
  EXPECT_EQ(k->minimum->value, platform::JsonNumber::floating(2.5));
  EXPECT_EQ(k->maximum->value, platform::JsonNumber::integer(100));
  EXPECT_FALSE(read(R"({"enum": 1})")->enum_values);
  EXPECT_FALSE(read(R"({})")->const_value);
}

TEST(SchemaKeywords, ItemsAndPrefixItems) {
  auto k = read(R"({"items": [true, 1, {}]})");
  // An array under items is positional and fills prefix_items instead. The 1 is no schema and
  // drops out, so {} moves from index 2 to index 1.
  EXPECT_FALSE(k->items);
  ASSERT_EQ(k->prefix_items.size(), 2u);
  EXPECT_TRUE(k->prefix_items[0].as_constant());
  EXPECT_TRUE(k->prefix_items[1].as_keywords());
  k = read(R"({"items": [true, 1, {}], "prefixItems": [false]})");
  // The two lists are joined with items first: true, {} and then false at index 2.
  ASSERT_EQ(k->prefix_items.size(), 3u);
  EXPECT_FALSE(k->prefix_items[2].as_constant()->value);
  k = read(R"({"items": {"type": "string"}})");
  ASSERT_TRUE(k->items);
  EXPECT_TRUE(k->items->has_type_keyword());
}

TEST(SchemaKeywords, RequiredAndDependencies) {
  EXPECT_TRUE(read(R"({"required": "a"})")->required.empty());
  auto k = read(R"({"required": ["a", 1, "b"]})");
  ASSERT_EQ(k->required.size(), 2u);
  EXPECT_EQ(k->required[1].value, "b");

  k = read(R"({"dependencies": {"a": ["x"], "c": {}, "n": 3}, "dependentRequired": {"a": ["y", "z"]}})");
  // In dependencies an array goes to dependent_required, an object to dependent_schemas, and the 3
  // to neither. For "a" the names y and z stand in place of x, not beside it.
  ASSERT_EQ(k->dependent_required.size(), 1u);
  const auto& names = k->dependent_required.at("a");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].value, "y");
  ASSERT_EQ(k->dependent_schemas.size(), 1u);
  EXPECT_TRUE(k->dependent_schemas.contains("c"));
}

TEST(SchemaKeywords, Deprecation) {
  EXPECT_EQ(read(R"({"deprecated": "yes", "deprecationMessage": "m"})")->deprecation, Deprecation::none());
  EXPECT_EQ(read(R"({"deprecated": true, "deprecationMessage": 7})")->deprecation, Deprecation::deprecated());
  EXPECT_EQ(read(R"({"deprecated": true, "deprecationMessage": "use b"})")->deprecation,
            Deprecation::with_message("use b"));
}

TEST(SchemaKeywords, ReferenceSiblingsAndTypeKeyword) {
  auto with = [](std::string_view text) { return SchemaNode::keywords(read(text)); };
  const SchemaNode min_length = with(R"({"$ref": "#/a", "minLength": 1})");
  EXPECT_TRUE(min_length.has_semantic_reference_siblings(JsonSchemaType::String, false));
  EXPECT_FALSE(min_length.has_semantic_reference_siblings(JsonSchemaType::Object, false));
  const SchemaNode no_ref = with(R"({"minLength": 1})");
  for (int type = 0; type < 7; ++type) {
    EXPECT_FALSE(no_ref.has_semantic_reference_siblings(static_cast<JsonSchemaType>(type), true));
  }
  const SchemaNode typed = with(R"({"$ref": "#/a", "type": "string"})");
  // The second argument decides whether the type keyword itself counts as a sibling. When it does,
  // it counts even for Null, a kind this type does not name.
  EXPECT_TRUE(typed.has_semantic_reference_siblings(JsonSchemaType::Null, true));
  EXPECT_FALSE(typed.has_semantic_reference_siblings(JsonSchemaType::Null, false));
  EXPECT_TRUE(typed.has_type_keyword());
  EXPECT_FALSE(with(R"({"$ref": "#/a", "allOf": []})").has_semantic_reference_siblings(JsonSchemaType::Array, true));
  EXPECT_TRUE(with(R"({"$ref": "#/a", "allOf": [{}]})").has_semantic_reference_siblings(JsonSchemaType::Array, true));
  EXPECT_FALSE(SchemaNode::constant(true, {}).has_type_keyword());
  const SchemaNode joined = SchemaNode::every({SchemaNode::constant(true, {}), typed}, {});
  EXPECT_TRUE(joined.has_type_keyword());
  EXPECT_TRUE(joined.has_semantic_reference_siblings(JsonSchemaType::Integer, true));
}

TEST(SchemaKeywords, AdmitsKind) {
  using T = JsonSchemaType;
  struct Case {
    std::string text;
    std::vector<T> admitted;
  };
  // Kinds are listed in enum order, since the loop below collects them from 0 to 6 and the vectors
  // are compared in order. A number admits Integer too, but not the reverse. Keywords narrow each
  // other: anyOf leaves String and Array, oneOf then only Array, and type integer with const "a"
  // leaves nothing. An empty anyOf, not, minimum and $ref do not narrow.
  const std::vector<Case> cases = {
      {R"({})", {T::Null, T::Boolean, T::Object, T::Array, T::Number, T::String, T::Integer}},
      {R"({"type": "number"})", {T::Number, T::Integer}},
      {R"({"type": "integer"})", {T::Integer}},
      {R"({"const": 5})", {T::Number, T::Integer}},
      {R"({"const": 5.5})", {T::Number}},
      {R"({"enum": []})", {}},
      {R"({"enum": ["a", null]})", {T::Null, T::String}},
      {R"({"type": "integer", "const": "a"})", {}},
      {R"({"allOf": [{"type": "string"}], "anyOf": []})", {T::String}},
      {R"({"anyOf": [{"type": "string"}, {"type": "array"}], "oneOf": [{"type": "array"}]})", {T::Array}},
      {R"({"not": {}, "minimum": 1, "$ref": "#"})", {T::Null, T::Boolean, T::Object, T::Array, T::Number, T::String,
                                                    T::Integer}},
  };
  for (const Case& c : cases) {
    const SchemaNode node = SchemaNode::keywords(read(c.text));
    std::vector<T> admitted;
    for (int type = 0; type < 7; ++type) {
      if (node.admits_kind(static_cast<T>(type))) admitted.push_back(static_cast<T>(type));
    }
    EXPECT_EQ(admitted, c.admitted) << c.text;
  }
  EXPECT_FALSE(SchemaNode::constant(false, {}).admits_kind(T::Null));
}

TEST(KeywordVocabulary, DialectMembership) {
  const OptionalDialect none;
  const JsonSchemaDialect d07 = JsonSchemaDialect::Draft07, d19 = JsonSchemaDialect::Draft2019_09,
                          d20 = JsonSchemaDialect::Draft2020_12;
  struct Case {
    std::string keyword;
    bool draft_07, draft_2019, draft_2020, no_dialect;
  };
  // Without a dialect it is enough that one of the three knows the keyword, so $dynamicRef passes
  // there although only Draft2020_12 has it. The misspelt "itmes" fails everywhere.
  const std::vector<Case> cases = {
      {"prefixItems", false, false, true, true},   {"$dynamicRef", false, false, true, true},
      {"minContains", false, true, true, true},    {"$vocabulary", false, true, true, true},
      {"unevaluatedItems", false, true, true, true}, {"readOnly", true, true, true, true},
      {"additionalItems", true, true, true, true},  {"itmes", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialect_has_keyword(d07, c.keyword), c.draft_07) << c.keyword;
    EXPECT_EQ(dialect_has_keyword(d19, c.keyword), c.draft_2019) << c.keyword;
    EXPECT_EQ(dialect_has_keyword(d20, c.keyword), c.draft_2020) << c.keyword;
    EXPECT_EQ(dialect_has_keyword(none, c.keyword), c.no_dialect) << c.keyword;
  }
  EXPECT_EQ(keyword_vocabulary("contentSchema"), KeywordVocabulary::Content);
  EXPECT_EQ(keyword_vocabulary("dependencies"), KeywordVocabulary::Validation);
  EXPECT_EQ(keyword_vocabulary("$comment"), KeywordVocabulary::MetaData);
}

}  // namespace
}  // namespace varno::schema
