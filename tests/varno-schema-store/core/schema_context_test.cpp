// The schema context of a run: configured sub-schemas chosen by path, member
// lists resolved with their errors, and table properties.

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "schema_files.hpp"
#include "varno-schema-store/schema/in_progress_set.hpp"
#include "varno-schema-store/schema/member_resolution.hpp"
#include "varno-schema-store/schema/table_property_access.hpp"
#include "varno-schema-store/schema_context.hpp"

namespace varno::schema_store {
namespace {

using accessor::Accessor;

// The parse result is dereferenced without a check, so the text must be a valid pattern; the
// callers here pass literals.
std::vector<accessor::PatternAccessor> pattern(std::string_view text) { return *accessor::parse_pattern_accessor(text); }

// Each path is matched against the configured patterns, and the document of the chosen one is
// loaded through the store.
TEST(SchemaContext, SubSchemaChoice) {
  testing::SchemaFiles files;
  const platform::Url first = files.write("first.json", R"({"title": "first"})");
  const platform::Url second = files.write("second.json", R"({"title": "second"})");
  const platform::Url third = files.write("third.json", R"({"title": "third"})");
  // The file exists but isn't valid JSON. Neither it nor the missing file disturbs the other
  // paths: their errors appear only when the path "bad" or "none" is asked for.
  const platform::Url broken = files.write("broken.json", "[");
  SchemaStore store;
  SourceSchema source;
  // The path a.b fits the first three patterns, and the expected answer is the third, so the one
  // without a wildcard wins although it is listed last of them. a.c fits only "a.*" and x.b only
  // "*.b". The flag beside each URL becomes the strictness of the schema that is returned.
  source.sub_schemas = {{pattern("a.*"), {first, true}}, {pattern("*.b"), {second, true}}, {pattern("a.b"), {third, false}},
                        {pattern("items.[*]"), {first, true}}, {pattern("bad"), {broken, true}},
                        {pattern("none"), {files.url("missing.json"), true}}};
  SchemaContext context;
  context.store = &store;
  context.source_schema = &source;
  // Turns the three kinds of result into one string to compare: an error, "none" when no
  // sub-schema applies, or the description of the schema.
  auto chosen = [&](std::vector<Accessor> path, const schema::CurrentSchema* current = nullptr) {
    auto result = context.get_subschema(path, current);
    // The first 23 characters are exactly "failed to parse schema:" or "schema file not found: ",
    // the latter with its space, and leave out the temporary path that follows.
    if (!result) return "error: " + result.error().message().substr(0, 23);
    if (!*result) return std::string("none");
    // The strictness is optional, and comparing it with true treats unset like false, so " strict"
    // appears only when it is set and true.
    return testing::describe(*(*result)->value_schema) + ((*result)->strict == true ? " strict" : "");
  };
  EXPECT_EQ(chosen({Accessor("a"), Accessor("b")}), "Table:third{}");
  EXPECT_EQ(chosen({Accessor("a"), Accessor("c")}), "Table:first{} strict");
  EXPECT_EQ(chosen({Accessor("x"), Accessor("b")}), "Table:second{} strict");
  // The path has one step and the patterns starting with "a" need two, so a prefix of a pattern is
  // no match.
  EXPECT_EQ(chosen({Accessor("a")}), "none");
  EXPECT_EQ(chosen({Accessor("items"), Accessor(3u)}), "Table:first{} strict");
  // "[*]" stands for any index, as the 3 above shows, but not for a key such as "x".
  EXPECT_EQ(chosen({Accessor("items"), Accessor("x")}), "none");
  EXPECT_EQ(chosen({Accessor("bad")}), "error: failed to parse schema:");
  EXPECT_EQ(chosen({Accessor("none")}), "error: schema file not found: ");

  // Already in force: the same document with the same, set strictness.
  auto in_force = context.get_subschema(std::vector{Accessor("a"), Accessor("c")}, nullptr);
  ASSERT_TRUE(in_force && *in_force);
  // With the chosen schema passed as the current one the answer is "none", so a caller doesn't
  // enter the same sub-schema again.
  EXPECT_EQ(chosen({Accessor("a"), Accessor("c")}, &**in_force), "none");
  // A copy that differs only in its strictness. Unset isn't equal to true, so the sub-schema is
  // chosen again and brings its strictness with it.
  schema::CurrentSchema unset = **in_force;
  unset.strict.reset();
  EXPECT_EQ(chosen({Accessor("a"), Accessor("c")}, &unset), "Table:first{} strict");
}

// The same kind of broken member is met in two spots: at the root of a document it fails the load,
// under a property it fails only itself, and the other members stay usable.
TEST(SchemaContext, MemberListsCollectTheirErrors) {
  testing::SchemaFiles files;
  // Root members are resolved while the document loads: a failing one
  // refuses the document.
  const platform::Url uri = files.write("s.json", R"({"anyOf": [{"$ref": "#/definitions/a"},
      {"$ref": "#/definitions/missing"}], "definitions": {"a": {"type": "string"}}})");
  SchemaStore store;
  EXPECT_FALSE(store.get_schema_document(uri));
  const platform::Url lists = files.write("lists.json", R"({"type": "object", "properties": {
      "p": {"anyOf": [{"$ref": "#/definitions/a"}, {"$ref": "#/definitions/missing"}, {"type": "boolean"}]},
      "r": {"anyOf": [{"$ref": "#/properties/r"}, {"type": "integer"}]}},
      "definitions": {"a": {"type": "string"}}})");
  auto table_root = testing::root_of(store, lists);
  ASSERT_TRUE(table_root);
  auto in_progress = schema::InProgressSet::create();
  auto p = testing::property_at(store, *table_root, "p");
  ASSERT_TRUE(p && *p);
  const schema::MemberListPtr& members = (*p)->value_schema->as_any_of()->schemas;
  // Of the three members the first resolves to a string, the second fails and the third is no
  // reference. That gives two schemas in list order and one error beside them.
  auto collected = schema::resolve_current_schema_collecting_errors(members, schema::SchemaPlace::of(**p), store, *in_progress);
  ASSERT_TRUE(collected);
  ASSERT_EQ(collected->schemas.size(), 2u);
  EXPECT_EQ(testing::describe(*collected->schemas[0].value_schema), "String");
  EXPECT_EQ(testing::describe(*collected->schemas[1].value_schema), "Boolean");
  ASSERT_EQ(collected->errors.size(), 1u);
  // 33 characters cover the fixed text and the start of the pointer, leaving out the schema URI
  // with its temporary directory.
  EXPECT_EQ(collected->errors[0].message().substr(0, 33), "invalid json pointer: #/definitio");
  EXPECT_FALSE(members->snapshot()[0].as_reference());  // stored back
  // The failed member stays a reference in the list, so a later resolution meets it again instead
  // of finding a gap.
  EXPECT_TRUE(members->snapshot()[1].as_reference());
  // The variant without error collection leaves the failed member out as well, and still succeeds
  // with the other two.
  auto plain = schema::resolve_current_schema(members, schema::SchemaPlace::of(**p), store, *in_progress);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->size(), 2u);

  // While a list is being resolved, reaching it again gives nothing.
  const auto guard = in_progress->try_enter(members);
  EXPECT_FALSE(schema::resolve_current_schema(members, schema::SchemaPlace::of(**p), store, *in_progress));
}

TEST(SchemaContext, TableProperties) {
  testing::SchemaFiles files;
  const platform::Url uri = files.write("t.json", R"({"type": "object", "properties": {"b": {"type": "string"},
      "a": {"$ref": "#/definitions/missing"}, "c": {"$ref": "#/definitions/n"}},
      "patternProperties": {"^x": {"type": "integer"}}, "definitions": {"n": {"type": "number"}}})");
  SchemaStore store;
  auto root = testing::root_of(store, uri);
  ASSERT_TRUE(root);
  const schema::TableSchema& table = *root->value_schema->as_table();
  const schema::SchemaPlace place = schema::SchemaPlace::of(*root);
  // The keys come in the order of the document, not sorted: "b" stands before "a" in the file. The
  // broken reference under "a" doesn't matter here, as listing keys resolves nothing.
  EXPECT_EQ(schema::table_property_keys(table), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(testing::outcome(schema::resolve_property(table, "z", place, store)), "none");
  // Asked twice, because a failed resolution must go on reporting its error and not turn into
  // "none" or an empty schema the second time.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(testing::outcome(schema::resolve_property(table, "a", place, store)).substr(0, 28), "error: invalid json pointer:");
  }
  EXPECT_EQ(testing::outcome(schema::resolve_property(table, "c", place, store)), "Float");
  EXPECT_EQ(testing::outcome(schema::resolve_pattern_property(table, "^x", place, store)), "Integer");
  // The pattern is looked up by its own text and isn't matched as an expression, so a different
  // case is a different key.
  EXPECT_EQ(testing::outcome(schema::resolve_pattern_property(table, "^X", place, store)), "none");
  // This table has no patternProperties at all, which must give the same "none" as a map without
  // the pattern.
  auto no_patterns = testing::root_of(store, files.write("u.json", R"({"type": "object"})"));
  EXPECT_EQ(testing::outcome(schema::resolve_pattern_property(*no_patterns->value_schema->as_table(), "^x",
                                                              schema::SchemaPlace::of(*no_patterns), store)),
            "none");
}

// The guard of work at a value's path, with and without the caller's hash of
// the path: equal paths are one place whichever form entered them, and paths
// that share a hash stay apart. A place left and entered again is free again.
TEST(InProgressSet, PathsWithAndWithoutHash) {
  auto in_progress = schema::InProgressSet::create();
  // Only the identity of this object counts; it stands in for whatever the work is done on.
  const auto identity = std::make_shared<int>(0);
  const std::vector<Accessor> x{Accessor("dependencies"), Accessor("x")};
  const std::vector<Accessor> y{Accessor("dependencies"), Accessor("y")};
  {
    // x and y are both entered with the hash 7 to force a collision. The guard of y can only be
    // granted if the steps are compared and not just the hash.
    const auto at_x = in_progress->try_enter_at_hashed_path(identity, x, 7);
    ASSERT_TRUE(at_x);
    EXPECT_FALSE(in_progress->try_enter_at_hashed_path(identity, x, 7));
    EXPECT_FALSE(in_progress->try_enter_at_path(identity, x));
    const auto at_y = in_progress->try_enter_at_hashed_path(identity, y, 7);
    EXPECT_TRUE(at_y);
    // The guard is a temporary and leaves at the end of the statement, while at_x and at_y hold
    // their places until the block closes.
    EXPECT_TRUE(in_progress->try_enter_at_hashed_path(identity, x, 7, 1));  // another facet
  }
  const auto again = in_progress->try_enter_at_hashed_path(identity, x, 7);
  ASSERT_TRUE(again);
  EXPECT_FALSE(in_progress->try_enter_at_path(identity, x));
  // The path is only the first step of x, which is still held, so holding a path doesn't block its
  // prefixes.
  EXPECT_TRUE(in_progress->try_enter_at_path(identity, std::vector<Accessor>{Accessor("dependencies")}));
}

// A walk's guards are known by depth and path hash: the same pair is under
// way, another depth, hash or facet is not, and a pair left is free again.
// They never meet the guards that name a path by its steps.
TEST(InProgressSet, WalkEntriesByDepthAndHash) {
  auto in_progress = schema::InProgressSet::create();
  const auto identity = std::make_shared<int>(0);
  const std::vector<Accessor> x{Accessor("dependencies"), Accessor("x")};
  {
    const auto at_x = in_progress->enter_on_walk(identity.get(), 2, 7);
    ASSERT_TRUE(at_x);
    EXPECT_FALSE(in_progress->enter_on_walk(identity.get(), 2, 7));
    // This guard and the ones in the next lines are dropped as soon as they are checked, so each
    // is tested against at_x alone and not against one another.
    EXPECT_TRUE(in_progress->enter_on_walk(identity.get(), 1, 7));
    EXPECT_TRUE(in_progress->enter_on_walk(identity.get(), 2, 8));
    EXPECT_TRUE(in_progress->enter_on_walk(identity.get(), 2, 7, 1));
    // Identity and hash are the same as for at_x, but this entry names its path by steps, so the
    // two don't block each other.
    EXPECT_TRUE(in_progress->try_enter_at_hashed_path(identity, x, 7));
  }
  EXPECT_TRUE(in_progress->enter_on_walk(identity.get(), 2, 7));
}

}  // namespace
}  // namespace varno::schema_store
