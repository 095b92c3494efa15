/*
 * Checks what is asked of value schemas after they are read: value type and deprecation, a guard
 * set against endless recursion, a memo of resolved answers, lookup by accessor pattern, joining
 * all-of members, and stripping validation keywords from a schema's JSON. Most schemas come from
 * text through read_schema, while the cyclic one and the memo's answers are built by hand. The
 * guard set and the memo keep state, so the order of calls within their tests matters.
 */
#include "varno-schema-store/schema/schema_view.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schema_text.hpp"
#include "varno-json/json_value_conversion.hpp"
#include "varno-schema-store/schema/accessor_pattern_lookup.hpp"
#include "varno-schema-store/schema/document_schema.hpp"
#include "varno-schema-store/schema/in_progress_set.hpp"
#include "varno-schema-store/schema/resolution_memo.hpp"

namespace varno::schema {
namespace {

using testing::read_schema;

std::string type_of(std::string_view text) {
  auto read = read_schema(text, JsonSchemaDialect::Draft2020_12);
  return value_type_text(schema_view_value_type(read->value()));
}

Deprecation deprecation_of(std::string_view text) {
  auto read = read_schema(text, JsonSchemaDialect::Draft2020_12);
  return schema_view_deprecation(read->value());
}

TEST(SchemaView, ValueTypes) {
  EXPECT_EQ(type_of(R"({})"), "Boolean | Integer | Float | String | LocalDate | LocalDateTime | LocalTime | "
                              "OffsetDateTime | Array | Table");
  EXPECT_EQ(type_of(R"({"enum": []})"), "Null");
  EXPECT_EQ(type_of(R"({"oneOf": [{"type": "string"}, {"$ref": "#/x"}]})"), "String");
  auto read = read_schema(R"({"oneOf": [{"type": "string"}, {"$ref": "#/x"}]})", JsonSchemaDialect::Draft2020_12);
  // The unresolved reference contributes an empty any-of, which the text form leaves out. The case
  // above sees only "String"; this comparison shows that the second member is still there.
  EXPECT_EQ(schema_view_value_type(read->value()),
            ValueType::one_of({ValueType::Tag::String, ValueType::any_of({})}));
  // One-of is written with ^ and any-of with |, and the nested union keeps its parentheses. Below,
  // a null member turns into a question mark.
  EXPECT_EQ(type_of(R"({"anyOf": [{"oneOf": [{"type": "string"}, {"type": "integer"}]}, {"type": "array"}]})"),
            "(String ^ Integer) | Array");
  EXPECT_EQ(type_of(R"({"oneOf": [{"type": "null"}, {"type": "string"}]})"), "String?");
  EXPECT_EQ(type_of(R"({"allOf": []})"), "");
}

TEST(SchemaView, Deprecation) {
  struct Case {
    std::string text;
    Deprecation expected;
  };
  const std::string d = R"({"type": "string", "deprecated": true})";
  const std::string b = R"({"type": "string", "deprecated": true, "deprecationMessage": "B"})";
  const std::string c = R"({"type": "string", "deprecated": true, "deprecationMessage": "C"})";
  // A combinator without its own deprecation takes it from its members, but only if each one that
  // is not null is deprecated. The first message found wins, so d, b, c give "B" because d has
  // none. A plain member or an unresolved reference gives none, and so does null alone. A
  // combinator's own message needs no deprecated member.
  const std::vector<Case> cases = {
      {"{\"anyOf\": [" + d + ", " + b + ", " + c + "]}", Deprecation::with_message("B")},
      {"{\"anyOf\": [{\"type\": \"null\"}, " + b + "]}", Deprecation::with_message("B")},
      {R"({"anyOf": [{"type": "null"}]})", Deprecation::none()},
      {"{\"anyOf\": [" + b + ", {\"type\": \"string\"}]}", Deprecation::none()},
      {"{\"anyOf\": [{\"$ref\": \"#/x\"}, " + d + "]}", Deprecation::none()},
      {"{\"anyOf\": [" + d + ", " + d + "]}", Deprecation::deprecated()},
      {R"({"allOf": []})", Deprecation::none()},
      {R"({"anyOf": [{"type": "string"}], "deprecated": true, "deprecationMessage": "own"})",
       Deprecation::with_message("own")},
      {"{\"anyOf\": [{\"oneOf\": [" + c + "]}]}", Deprecation::with_message("C")},
      {b, Deprecation::with_message("B")},
  };
  for (const Case& test : cases) EXPECT_EQ(deprecation_of(test.text), test.expected) << test.text;
}

TEST(SchemaView, SchemaThatHoldsItselfStillGivesAnAnswer) {
  auto list = make_member_list({});
  auto schema = std::make_shared<ValueSchema>(ValueSchema::Kind::AnyOf);
  schema->as_mutable<AnyOfSchema>()->schemas = list;
  // A member list that leads back to its own combinator.
  list->store_resolution(0, resolved_value_schema(schema));
  // One reference at index 0, later resolved to the schema that owns this list, closes the cycle.
  auto looping = make_member_list({ReferenceSchema{"#", ReferenceKind::Ref, nullptr, nullptr}});
  schema->as_mutable<AnyOfSchema>()->schemas = looping;
  looping->store_resolution(0, resolved_value_schema(schema));
  // The outer any-of is the first visit to the schema. Meeting it again gives an empty any-of in
  // place of endless recursion.
  EXPECT_EQ(schema_view_value_type(*schema), ValueType::any_of({ValueType::any_of({})}));
  EXPECT_EQ(schema_view_deprecation(*schema), Deprecation::none());
  // The list holds the schema and the schema holds the list, so without this step neither would be
  // freed.
  looping->restore(0, ReferenceSchema{"#", ReferenceKind::Ref, nullptr, nullptr});  // breaks the cycle
}

TEST(InProgressSet, KeysAndGuards) {
  // A successful try_enter returns a guard that holds its key until the guard is destroyed; a key
  // already held gives an empty result.
  auto set = InProgressSet::create();
  auto a = std::make_shared<int>(1);
  const std::vector<accessor::Accessor> path{accessor::Accessor("k"), accessor::Accessor(2u)};
  {
    auto first = set->try_enter(a);
    ASSERT_TRUE(first);
    EXPECT_FALSE(set->try_enter(a));
    auto at_path = set->try_enter_at_path(a, path);  // another key
    ASSERT_TRUE(at_path);
    EXPECT_FALSE(set->try_enter_at_path(a, path));
    const std::vector<accessor::Accessor> prefix{accessor::Accessor("k")};
    // The path k is another key than k, 2. The guard made inside this check dies at the end of the
    // statement, so its key is free again at once.
    EXPECT_TRUE(set->try_enter_at_path(a, prefix));
    EXPECT_TRUE(set->try_enter_at_path(a, path, 1));  // another facet of the same schema
  }
  // The block's end destroyed both named guards, so the same two keys can be entered again.
  EXPECT_TRUE(set->try_enter(a));
  EXPECT_TRUE(set->try_enter_at_path(a, path));
}

// Nested guards past the bound of the short key list move to the hash set
// and back; a key stays refused while it stands, whichever holds it, and
// guards may leave out of order.
TEST(InProgressSet, ManyNestedKeys) {
  auto set = InProgressSet::create();
  std::vector<std::shared_ptr<int>> schemas;
  for (int i = 0; i < 80; ++i) schemas.push_back(std::make_shared<int>(i));
  std::vector<std::optional<InProgressGuard>> guards(80);
  for (int i = 0; i < 80; ++i) {
    auto guard = set->try_enter(schemas[i]);
    ASSERT_TRUE(guard) << i;
    // After the move only guards[i] may hold the key. The local guard is destroyed at the end of
    // this pass and must not release it, or later tries of the same schema would wrongly succeed.
    guards[i].emplace(std::move(*guard));
    // Retries an older key while more are added: schema 0 at i = 0 and 1, schema 39 at i = 79.
    EXPECT_FALSE(set->try_enter(schemas[i / 2])) << i;
  }
  for (int i = 0; i < 40; ++i) guards[i].reset();  // the outer half leaves first
  EXPECT_TRUE(set->try_enter(schemas[10]));
  EXPECT_FALSE(set->try_enter(schemas[60]));
  guards.clear();
  for (int i = 0; i < 80; ++i) EXPECT_TRUE(set->try_enter(schemas[i])) << i;
  auto first = set->try_enter(schemas[0]);
  auto second = set->try_enter(schemas[1]);
  first.reset();  // out of order within the short list
  EXPECT_TRUE(set->try_enter(schemas[0]));
  EXPECT_FALSE(set->try_enter(schemas[1]));
}

// An answer is kept from the second lookup of an entry at a place on, and is
// found only for the same entry, key, place (definitions, base, scope list,
// strict setting) and registry version.
TEST(ResolutionMemo, KeptPerEntryPlaceAndVersion) {
  ResolutionMemo memo;
  auto cell = std::make_shared<int>(0);
  auto other_cell = std::make_shared<int>(1);
  CurrentSchema place;
  place.base_uri = share_url(*platform::Url::parse("https://example.com/s.json"));
  place.scope_uris = {place.base_uri};
  CurrentSchema answer;
  answer.value_schema = std::make_shared<const ValueSchema>(NullSchema{});

  // The first find of an entry only marks it as seen. The second reports that mark, and its lookup
  // is what store is given below. The 7 is the registry version.
  auto lookup = memo.find(cell.get(), "a", place, 7);
  EXPECT_EQ(lookup.kept, nullptr);
  EXPECT_FALSE(lookup.seen);
  lookup = memo.find(cell.get(), "a", place, 7);
  EXPECT_EQ(lookup.kept, nullptr);
  ASSERT_TRUE(lookup.seen);
  memo.store(lookup, cell, "a", place, 7, answer);
  // No answer is an answer too: kept then points to an empty optional, whereas a null kept means
  // that nothing is stored. This store follows the first find of "b", so it does not depend on the
  // entry having been seen.
  memo.store(memo.find(cell.get(), "b", place, 7), cell, "b", place, 7, std::nullopt);

  const auto hit = memo.find(cell.get(), "a", place, 7);
  ASSERT_NE(hit.kept, nullptr);
  ASSERT_TRUE(hit.kept->has_value());
  EXPECT_EQ((*hit.kept)->value_schema, answer.value_schema);
  const auto none = memo.find(cell.get(), "b", place, 7);
  ASSERT_NE(none.kept, nullptr);
  EXPECT_FALSE(none.kept->has_value());

  // From here each lookup changes one part of the key and must miss, except where the place holds
  // the same URI records. A wrong hit would give an answer resolved for another place.
  EXPECT_EQ(memo.find(other_cell.get(), "a", place, 7).kept, nullptr);
  EXPECT_EQ(memo.find(cell.get(), "c", place, 7).kept, nullptr);
  EXPECT_EQ(memo.find(cell.get(), "a", place, 8).kept, nullptr);
  CurrentSchema strict = place;
  strict.strict = true;
  EXPECT_EQ(memo.find(cell.get(), "a", strict, 7).kept, nullptr);
  CurrentSchema same_text = place;  // an equal URI in another record is another place
  same_text.base_uri = share_url(*place.base_uri);
  same_text.scope_uris = {same_text.base_uri};
  EXPECT_EQ(memo.find(cell.get(), "a", same_text, 7).kept, nullptr);
  CurrentSchema deeper = place;
  deeper.scope_uris = {place.base_uri, share_url(*platform::Url::parse("https://example.com/outer.json"))};
  EXPECT_EQ(memo.find(cell.get(), "a", deeper, 7).kept, nullptr);
  CurrentSchema rebuilt = place;  // a list of its own holding the same records is the same place
  rebuilt.scope_uris = {place.base_uri};
  EXPECT_NE(memo.find(cell.get(), "a", rebuilt, 7).kept, nullptr);
  // The near misses above have not displaced the first answer.
  EXPECT_NE(memo.find(cell.get(), "a", place, 7).kept, nullptr);

  const auto list = std::make_shared<int>(2);
  // Member lists follow the same two steps: the first lookup marks, the second reports the mark.
  auto members = memo.find_members(list.get(), place, 7);
  EXPECT_FALSE(members.seen);
  members = memo.find_members(list.get(), place, 7);
  ASSERT_TRUE(members.seen);
  memo.store_members(members, list, place, 7,
                     std::make_shared<const std::vector<CurrentSchema>>(std::vector<CurrentSchema>{answer}));
  const auto kept = memo.find_members(list.get(), place, 7);
  ASSERT_NE(kept.kept, nullptr);
  EXPECT_EQ((*kept.kept)->size(), 1u);
  EXPECT_EQ(memo.find(list.get(), "", place, 7).kept, nullptr);  // lists and entries are kept apart
}

// Answers borrowed early stay where they were while the memo takes many more
// (its table grows several times over), and each entry still finds its own.
TEST(ResolutionMemo, BorrowedAnswersOutlastGrowth) {
  ResolutionMemo memo;
  auto cell = std::make_shared<int>(0);
  CurrentSchema place;
  std::vector<std::string> keys;
  std::vector<std::shared_ptr<const ValueSchema>> schemas;
  std::vector<const std::optional<CurrentSchema>*> borrowed;
  for (int i = 0; i < 500; ++i) {
    keys.push_back("key-" + std::to_string(i));
    CurrentSchema answer;
    // Each answer gets a schema object of its own, so comparing pointers later tells the 500
    // answers apart.
    answer.value_schema = schemas.emplace_back(std::make_shared<const ValueSchema>(NullSchema{}));
    // Marks the key as seen, which makes the find inside the next statement the second one. The
    // address of the answer that store returns is then kept.
    memo.find(cell.get(), keys.back(), place, 7);
    borrowed.push_back(&memo.store(memo.find(cell.get(), keys.back(), place, 7), cell, keys.back(), place, 7, answer));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto hit = memo.find(cell.get(), keys[i], place, 7);
    // Compares addresses, not just answers: if growth moved the stored answers, the pointers
    // borrowed earlier would dangle.
    ASSERT_EQ(hit.kept, borrowed[i]) << keys[i];
    EXPECT_EQ((*hit.kept)->value_schema, schemas[i]);
  }
  EXPECT_EQ(memo.find(cell.get(), "key-500", place, 7).kept, nullptr);
}

TEST(AccessorPatternLookup, MostExactMatchesFirstAmongEquals) {
  using accessor::Accessor;
  using accessor::PatternAccessor;
  auto pattern = [](std::string_view text) { return *accessor::parse_pattern_accessor(text); };
  auto chosen = [](const std::vector<AccessorPatternEntry>& entries, const std::vector<Accessor>& path) {
    const AccessorPatternEntry* entry = find_accessor_pattern_entry(entries, path);
    return entry == nullptr ? -1 : entry->setting;
  };
  const std::vector<Accessor> ab{Accessor("a"), Accessor("b")};
  // Exactness comes before order, so a.b wins although a.* stands first. Between equal patterns
  // the first wins, and *.* is chosen for x, y because a.* does not match there.
  EXPECT_EQ(chosen({{pattern("a.*"), 1}, {pattern("a.b"), 2}}, ab), 2);
  EXPECT_EQ(chosen({{pattern("a.b"), 1}, {pattern("a.b"), 2}}, ab), 1);
  EXPECT_EQ(chosen({{pattern("*.*"), 1}, {pattern("a.*"), 2}}, {Accessor("x"), Accessor("y")}), 1);
  // A pattern must cover the whole path, so a does not match a, b. Below, [*] takes an index but
  // not a key.
  EXPECT_EQ(chosen({{pattern("a"), 1}}, ab), -1);
  EXPECT_EQ(chosen({{pattern("[*]"), 1}}, {Accessor(3u)}), 1);
  EXPECT_EQ(chosen({{pattern("[*]"), 1}}, {Accessor("x")}), -1);
  EXPECT_EQ(chosen({{pattern("[3]"), 1}}, {Accessor(4u)}), -1);
  // An empty path is matched by an empty pattern, not by a. Of the two empty ones the first wins,
  // which gives 2.
  EXPECT_EQ(chosen({{pattern("a"), 1}, {{}, 2}, {{}, 3}}, {}), 2);
  EXPECT_EQ(chosen({}, ab), -1);
}

TEST(AllOfJoin, WrapsOrExtends) {
  auto member = resolved_value_schema(std::make_shared<const ValueSchema>(NullSchema{}));
  auto table = read_schema(R"({"type": "object", "allOf": [true]})", JsonSchemaDialect::Draft2020_12);
  // The table already has an all-of with one member. The joined schema keeps that all-of whole as
  // member 0 and adds the two new members after it, which makes three.
  ValueSchemaPtr joined = value_schema_with_all_of(table->entry->as_resolved()->value_schema, {member, member});
  ASSERT_EQ(joined->kind(), ValueSchema::Kind::Table);
  const AllOfSchema& all_of = *joined->combinators()->all_of;
  EXPECT_EQ(all_of.schemas->size(), 3u);
  EXPECT_EQ(testing::describe(*all_of.schemas->at(0)), "AllOf[Always]");
  EXPECT_FALSE(all_of.joins_reference_siblings);
  EXPECT_TRUE(all_of.synthesized);
  // The original keeps its own all-of.
  EXPECT_EQ(table->value().combinators()->all_of->schemas->size(), 1u);

  auto plain = read_schema(R"({"type": "string"})", JsonSchemaDialect::Draft2020_12);
  // A string schema without an all-of stays a string and gets the member in an all-of of its own.
  // Only this case sets joins_reference_siblings.
  ValueSchemaPtr extended = value_schema_with_all_of(plain->entry->as_resolved()->value_schema, {member});
  EXPECT_TRUE(extended->combinators()->all_of->joins_reference_siblings);

  auto any_of = read_schema(R"({"anyOf": [true]})", JsonSchemaDialect::Draft2020_12);
  // A bare any-of is not extended but becomes the first member of a new all-of, with the new
  // member after it.
  ValueSchemaPtr wrapped = value_schema_with_all_of(any_of->entry->as_resolved()->value_schema, {member});
  EXPECT_EQ(testing::describe(*wrapped), "AllOf[AnyOf[Always], Null]");
  EXPECT_FALSE(wrapped->as_all_of()->joins_reference_siblings);
  EXPECT_TRUE(wrapped->as_all_of()->synthesized);
}

TEST(ValidationKeywordStripping, RemovesValidationKeywordsBelowSubschemaKeywords) {
  // Both type keywords of real schemas, minimum and const go, while titles and descriptions stay.
  // Stripping goes down only through keywords that hold schemas, here properties and allOf, so the
  // type inside x-ext is kept. The 3 under "n" is no schema and passes through as it is.
  const json::ObjectNode object = testing::parse_object(R"({"type": "object", "title": "kept",
      "properties": {"a": {"type": "string", "title": "t"}, "n": 3},
      "allOf": [{"minimum": 1, "description": "d"}], "const": 1, "x-ext": {"type": "kept"}})");
  const json::ObjectNode stripped = strip_validation_keywords(object.ref());
  const platform::JsonValue value = json::json_value_from_node(stripped->node());
  EXPECT_EQ(platform::json_text(value),
            R"({"title":"kept","properties":{"a":{"title":"t"},"n":3},"allOf":[{"description":"d"}],"x-ext":{"type":"kept"}})");
  // What is kept still has its span from the original text, so positions found in the stripped
  // object apply to the original too.
  EXPECT_EQ(stripped->get("title").span(), object->get("title").span());
}

}  // namespace
}  // namespace varno::schema
