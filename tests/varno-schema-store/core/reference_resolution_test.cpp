// References resolved through a store over temporary files: definitions,
// anchors, pointers, other documents, embedded resources, the dynamic scope,
// sibling keywords by dialect, and the error texts.

#include <gtest/gtest.h>

#include <map>

#include "schema_files.hpp"
#include "varno-schema-store/schema/reference_target.hpp"

namespace varno::schema_store {
namespace {

using testing::outcome;
using testing::property_of;

// One row of the table: the files to write, the property to resolve from the root document, and
// the text that outcome() must give for it. The temporary directory is known only at run time, so
// expected may hold the placeholders ROOT and DIR, which the loop fills in.
struct Case {
  std::string name;
  // A map sorts its names, so "other.json" comes before "root.json" whatever the order in the row.
  // The loop asks for "root.json" by name, so each row needs a file of that name and may list the
  // others freely.
  std::map<std::string, std::string> files;  // the first is "root.json"
  std::string key;                           // a property of the root table
  // The forms used here are a type with its title after a colon ("String:outer"), a description
  // after an apostrophe ("Integer'here"), the keys of a table in braces ("Table{p}"), "none", or
  // "error: " and the message.
  std::string expected;
};

TEST(ReferenceResolution, Table) {
  // In the first row p leads to a and a leads to b; the type comes from the end of the chain, but
  // the title "outer" beside the first reference wins over "inner" and "b". In the escape row %20
  // becomes a space and ~1 a slash, so the pointer names the key "a/b c". The array row shows that
  // "+1" is taken as index 1. In the mutual recursion row a and b name only each other, which ends
  // as "none" and not as an error.
  const std::vector<Case> cases = {
      {"definition chain carries the first title",
       {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "#/definitions/a", "title": "outer"}},
                         "definitions": {"a": {"$ref": "#/definitions/b", "title": "inner"},
                                         "b": {"type": "string", "title": "b"}}})"}},
       "p", "String:outer"},
      {"a chain keeps the definition's own title", {{"root.json", R"({"type": "object",
          "properties": {"p": {"$ref": "#/$defs/b"}}, "$defs": {"b": {"type": "integer", "title": "b"}}})"}},
       "p", "Integer:b"},
      {"anchor", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "#named"},
          "q": {"$anchor": "named", "type": "boolean"}}})"}},
       "p", "Boolean"},
      {"pointer with ~1 and a percent escape", {{"root.json", R"({"type": "object",
          "properties": {"p": {"$ref": "#/properties/a~1b%20c"}, "a/b c": {"type": "number"}}})"}},
       "p", "Float"},
      {"pointer into an array", {{"root.json", R"({"type": "object",
          "properties": {"p": {"$ref": "#/properties/list/items/+1"},
                         "list": {"type": "array", "items": [{"type": "string"}, {"type": "boolean"}]}}})"}},
       "p", "Boolean"},
      {"pointer target that is itself a reference is followed", {{"root.json", R"({"type": "object",
          "properties": {"p": {"$ref": "#/properties/q"}, "q": {"$ref": "#/definitions/x"}},
          "definitions": {"x": {"type": "string"}}})"}},
       "p", "String"},
      {"another document's root", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "other.json"}}})"},
                                   {"other.json", R"({"type": "array", "title": "other"})"}},
       "p", "Array:other"},
      {"another document's definition", {{"root.json", R"({"type": "object",
          "properties": {"p": {"$ref": "sub/other.json#/definitions/d", "description": "here"}}})"},
                                         {"sub/other.json", R"({"definitions": {"d": {"type": "integer"}}})"}},
       "p", "Integer'here"},
      {"another document's anchor", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "other.json#x"}}})"},
                                     {"other.json", R"({"$defs": {"d": {"$anchor": "x", "type": "boolean"}}})"}},
       "p", "Boolean"},
      {"embedded $id re-bases a pointer", {{"root.json", R"({"type": "object",
          "properties": {"p": {"$ref": "#/$defs/inner/$defs/leaf"}},
          "$defs": {"inner": {"$id": "inner.json", "$defs": {"leaf": {"$ref": "#/$defs/target"},
                                                           "target": {"type": "string"}}}}})"}},
       "p", "String"},
      {"embedded resource by its $id", {{"root.json", R"({"type": "object",
          "properties": {"p": {"$ref": "nested.json"}},
          "$defs": {"n": {"$id": "nested.json", "type": "integer"}}})"}},
       "p", "Integer"},
      {"siblings that constrain make an all-of (2020-12)", {{"root.json", R"({
          "$schema": "https://json-schema.org/draft/2020-12/schema", "type": "object",
          "properties": {"p": {"$ref": "other.json", "minimum": 1}}})"},
                                                            {"other.json", R"({"type": "number"})"}},
       "p", "AllOf[Always, Float]"},
      {"draft-07 drops the siblings", {{"root.json", R"({
          "$schema": "http://json-schema.org/draft-07/schema#", "type": "object",
          "properties": {"p": {"$ref": "other.json", "minimum": 1}}})"},
                                       {"other.json", R"({"type": "number"})"}},
       "p", "Float"},
      {"recursiveRef without an anchor: its own root", {{"root.json", R"({
          "$schema": "https://json-schema.org/draft/2019-09/schema", "type": "object",
          "properties": {"p": {"$recursiveRef": "#"}}})"}},
       "p", "Table{p}"},
      {"missing definition", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "#/definitions/none"}}})"}},
       "p", "error: invalid json pointer: #/definitions/none, schema_uri: ROOT"},
      {"missing anchor of another document", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "other.json#nope"}}})"},
                                              {"other.json", R"({})"}},
       "p", "error: invalid json schema reference: other.json#nope, schema_uri: ROOT"},
      {"unparsable reference", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "http://[bad"}}})"}},
       "p", "error: unsupported reference: http://[bad, schema_uri: ROOT"},
      {"missing file", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "absent.json"}}})"}},
       "p", "error: schema file not found: DIR/absent.json"},
      {"mutual recursion ends", {{"root.json", R"({"type": "object", "properties": {"p": {"$ref": "#/definitions/a"}},
          "definitions": {"a": {"$ref": "#/definitions/b"}, "b": {"$ref": "#/definitions/a"}}})"}},
       "p", "none"},
  };
  for (const Case& c : cases) {
    // Files and store are made anew for each row, so a "root.json" loaded for one row can't be
    // served to the next.
    testing::SchemaFiles files;
    for (const auto& [name, text] : c.files) files.write(name, text);
    SchemaStore store;
    const platform::Url root = files.url("root.json");
    std::string expected = c.expected;
    // ROOT becomes a URL and DIR a plain file system path, because the message about a missing
    // file names the path while the others name the schema URI.
    for (const auto& [from, to] : {std::pair{std::string("ROOT"), root.href()},
                                   std::pair{std::string("DIR"), files.directory().string()}}) {
      // Only the first occurrence is replaced, so a row can use each placeholder once. A row
      // without placeholders passes through unchanged.
      if (const auto at = expected.find(from); at != std::string::npos) expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(outcome(property_of(store, root, c.key)), expected) << c.name;
    // A second resolution finds the same.
    EXPECT_EQ(outcome(property_of(store, root, c.key)), expected) << c.name << " (again)";
  }
}

// The items of list.json are resolved twice through one store, and what differs is the place
// handed to resolve_cell(). The place taken from the property of root.json gives the integer
// "#item", the place taken from list.json itself gives the string one, so the scope entered on the
// way has to travel with the place.
TEST(ReferenceResolution, DynamicScope) {
  testing::SchemaFiles files;
  // The list schema refers to "#item" dynamically; the outer document, which
  // enters the list, declares its own "#item": the outermost one wins.
  files.write("list.json", R"({"$schema": "https://json-schema.org/draft/2020-12/schema",
      "type": "array", "items": {"$dynamicRef": "#item"},
      "$defs": {"item": {"$dynamicAnchor": "item", "type": "string"}}})");
  const platform::Url root = files.write("root.json", R"({"$schema": "https://json-schema.org/draft/2020-12/schema",
      "type": "object", "properties": {"list": {"$ref": "list.json"}},
      "$defs": {"item": {"$dynamicAnchor": "item", "type": "integer"}}})");
  SchemaStore store;
  auto list = property_of(store, root, "list");
  // The result has two levels: the outer one is false on an error, the inner one is empty when
  // nothing was found. Both must hold before **list may be read below.
  ASSERT_TRUE(list && *list) << outcome(list);
  const schema::ArraySchema* array = (*list)->value_schema->as_array();
  ASSERT_NE(array, nullptr);
  // The cell belongs to list.json, but the place comes from the schema reached through root.json.
  // A place made from list.json alone would lose the outer anchor and give "String".
  auto item = schema::resolve_cell(array->items, schema::SchemaPlace::of(**list), store);
  EXPECT_EQ(outcome(item), "Integer");

  // Reached directly, the list's own anchor is the outermost.
  auto direct = testing::root_of(store, files.url("list.json"));
  ASSERT_TRUE(direct);
  // This runs after the integer was found, in the same store. It would fail if that answer, which
  // is right only for the scope of root.json, had been kept for the list as such.
  auto own = schema::resolve_cell(direct->value_schema->as_array()->items, schema::SchemaPlace::of(*direct), store);
  EXPECT_EQ(outcome(own), "String");
}

// The reference "#" in tree.json first means the root of tree.json. As that root has a true
// $recursiveAnchor, the search goes on outwards through the scope, and root.json, which also sets
// it, is the outermost document.
TEST(ReferenceResolution, RecursiveScope) {
  testing::SchemaFiles files;
  files.write("tree.json", R"({"$schema": "https://json-schema.org/draft/2019-09/schema", "$recursiveAnchor": true,
      "type": "object", "properties": {"child": {"$recursiveRef": "#"}}})");
  const platform::Url root = files.write("root.json", R"({"$schema": "https://json-schema.org/draft/2019-09/schema",
      "$recursiveAnchor": true, "type": "object", "title": "outer",
      "properties": {"tree": {"$ref": "tree.json"}, "extra": {"type": "string"}}})");
  SchemaStore store;
  auto tree = property_of(store, root, "tree");
  ASSERT_TRUE(tree && *tree) << outcome(tree);
  // The title and the keys tell the two roots apart: staying in tree.json would give
  // "Table{child}", with no title.
  EXPECT_EQ(outcome(testing::property_at(store, **tree, "child")), "Table:outer{tree, extra}");
}

// A reference at the root is followed while the document loads, so its failure is a failure of the
// whole document and a cycle there must not keep the load from returning.
TEST(ReferenceResolution, RootReferences) {
  testing::SchemaFiles files;
  SchemaStore store;
  const platform::Url to_definition = files.write("a.json", R"({"$ref": "#/definitions/root",
      "definitions": {"root": {"type": "object", "properties": {"k": {"type": "string"}}}}})");
  auto document = store.get_schema_document(to_definition);
  ASSERT_TRUE(document && *document);
  // The root value is already the target of the reference: the key "k" appears only in
  // "#/definitions/root", not beside the $ref.
  EXPECT_EQ(testing::describe(*(*document)->value_schema), "Table{k}");
  EXPECT_TRUE((*document)->root_base_uri);

  // A broken root reference refuses the document instead of accepting all.
  const platform::Url broken = files.write("b.json", R"({"$ref": "#/definitions/missing"})");
  auto refused = store.get_schema_document(broken);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "invalid json pointer: #/definitions/missing, schema_uri: " + broken.href());

  // Roots that lead back to themselves end.
  for (const char* text : {R"({"$ref": "#"})", R"({"allOf": [{"$ref": "#"}]})",
                           R"({"$ref": "#/definitions/a", "definitions": {"a": {"$ref": "#"}}})"}) {
    // Each pass overwrites the same file, so each gets its own store and can't be answered with
    // the document of the pass before.
    const platform::Url self = files.write("self.json", text);
    SchemaStore fresh;
    auto result = fresh.get_schema_document(self);
    // Only the absence of an error is checked, not what the root turns into. The message after <<
    // is evaluated only if the check fails, which is why error() may be called there.
    EXPECT_TRUE(result) << text << ": " << result.error().message();
  }
}

}  // namespace
}  // namespace varno::schema_store
