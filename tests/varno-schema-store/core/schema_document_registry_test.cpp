// Loading schema documents into a store: resources and their locations,
// registration, reloads by source stamp, fragments, and the document schema
// of each resource.

#include <gtest/gtest.h>

#include <thread>

#include "schema_files.hpp"
#include "varno-schema-store/schema/current_schema.hpp"

namespace varno::schema_store {
namespace {

using schema::DocumentSchemaPtr;

// Names the three kinds of result, so that a test can compare them as text or print them when an
// assertion fails.
std::string message_of(const schema::StoreResult<DocumentSchemaPtr>& result) {
  return result ? (*result ? "document" : "none") : "error: " + result.error().message();
}

TEST(SchemaDocumentRegistry, ResourcesAndTheirLocations) {
  testing::SchemaFiles files;
  const platform::Url root = files.write("root.json", R"({"$id": "https://example.org/root.json",
      "properties": {"a/b~c": {"$id": "ab.json"}, "list": {"items": [{"$id": "first.json"}, true]}},
      "dependencies": {"skip": ["x"], "dep": {"$id": "dep.json"}},
      "const": {"$id": "never.json"}, "x-ext": {"$id": "neither.json"}})");
  SchemaStore store;
  auto document = store.get_schema_document(root);
  ASSERT_TRUE(document && *document) << message_of(document);
  const schema::LoadedSchemaDocument& loaded = *(*document)->document;
  EXPECT_EQ(loaded.root_resource_uri.href(), "https://example.org/root.json");
  // The resources are copied into a sorted map of plain strings, so the comparison doesn't depend
  // on their order in the document. The locations are escaped pointers: the key "a/b~c" appears as
  // "a~1b~0c", with ~0 for the tilde and ~1 for the slash.
  std::map<std::string, std::string> locations;
  for (const auto& [key, resource] : loaded.resources) locations[key] = resource.location;
  EXPECT_EQ(locations, (std::map<std::string, std::string>{
                           {"https://example.org/root.json", "#"},
                           {"https://example.org/ab.json", "#/properties/a~1b~0c"},
                           {"https://example.org/first.json", "#/properties/list/items/0"},
                           {"https://example.org/dep.json", "#/dependencies/dep"}}));
  // The document URI and the root's own URI both lead to the root resource,
  // and an inner resource is served from the loaded document.
  for (const char* uri : {"https://example.org/root.json", "https://example.org/ab.json"}) {
    auto entry = store.find_resource_entry(*platform::Url::parse(uri));
    ASSERT_TRUE(entry) << uri;
    // The entry leads from the public URI of a resource back to the file that holds it, for the
    // root and for the inner resource alike.
    EXPECT_EQ(entry->document_uri, root);
  }
  // Asked by the file's own URL, the entry names the root by its $id, so one root resource can be
  // found under two URIs.
  EXPECT_EQ(store.find_resource_entry(root)->resource_uri.href(), "https://example.org/root.json");
  auto inner = store.get_schema_document(*platform::Url::parse("https://example.org/ab.json"));
  ASSERT_TRUE(inner && *inner) << message_of(inner);
  // The schema reports the URI of the resource it was asked for, not that of the file it came
  // from.
  EXPECT_EQ((*inner)->schema_uri->href(), "https://example.org/ab.json");
}

TEST(SchemaDocumentRegistry, Refusals) {
  testing::SchemaFiles files;
  SchemaStore store;
  // URI stands for the URL of bad.json and DIR for the URL of its directory. In the fourth row the
  // root calls itself other.json, yet the inner "bad.json" still clashes, because the root can
  // also be reached by the file's URL; there the inner schema is reported first and the root
  // second. In the sixth row "#" resolves to the base itself, so it repeats the root's URI.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[1]", "error: schema must be an object or boolean: URI"},
      {"\"text\"", "error: schema must be an object or boolean: URI"},
      {R"({"$defs": {"a": {"$id": "x.json"}, "b": {"$id": "x.json"}}})",
       "error: duplicate $id `DIR/x.json` in bad.json: first at `#/$defs/a`, again at `#/$defs/b`"},
      {R"({"$id": "other.json", "$defs": {"a": {"$id": "bad.json"}}})",
       "error: duplicate $id `URI` in bad.json: first at `#/$defs/a`, again at `#`"},
      {R"({"$defs": {"a": {"$id": "bad.json"}}})",
       "error: duplicate $id `URI` in bad.json: first at `#`, again at `#/$defs/a`"},
      {R"({"$defs": {"a": {"$id": "#"}}})", "error: duplicate $id `URI` in bad.json: first at `#`, again at `#/$defs/a`"},
      {"{\"a\": 1,}x", "error: failed to parse schema: URI, reason: Unexpected token: expected EOF, got INVALID_TOKEN"},
  };
  for (const auto& [text, expected_pattern] : cases) {
    const platform::Url uri = files.write("bad.json", text);
    std::string expected = expected_pattern;
    // DIR is made from a URL here. The URL of the empty name ends in a slash, which is cut off
    // because the messages bring their own, as in "DIR/x.json".
    for (const auto& [from, to] : {std::pair{std::string("URI"), uri.href()},
                                   std::pair{std::string("DIR"), files.url("").href().substr(0, files.url("").href().size() - 1)}}) {
      if (const auto at = expected.find(from); at != std::string::npos) expected.replace(at, from.size(), to);
    }
    // A new store for each row reads bad.json afresh, so the result doesn't depend on noticing
    // that the file was rewritten.
    EXPECT_EQ(message_of(SchemaStore().get_schema_document(uri)), expected) << text;
  }
  // Duplicates leave the registry as it was.
  const platform::Url duplicate = files.write("bad.json", R"({"$defs": {"a": {"$id": "y.json"}, "b": {"$id": "y.json"}}})");
  EXPECT_FALSE(store.get_schema_document(duplicate));
  // Neither the doubled resource nor the document itself is registered, so a refused load leaves
  // no half of its resources behind.
  EXPECT_FALSE(store.find_resource_entry(files.url("y.json")));
  EXPECT_FALSE(store.find_resource_entry(duplicate));
  // Each of these fails for its scheme: the first finds no such resource, the second has no
  // loader, and the third needs an HTTP client. The text of the last row holds only for a build
  // without one.
  for (const auto& [uri, expected] : std::vector<std::pair<std::string, std::string>>{
           {"varno://host/none.json", "error: schema resource not found: varno://host/none.json"},
           {"ftp://host/a.json", "error: unsupported uri scheme: ftp, uri: ftp://host/a.json"},
           {"https://example.org/s.json",
            "error: failed to fetch schema: https://example.org/s.json, reason: No HTTP client feature enabled"}}) {
    EXPECT_EQ(message_of(store.get_schema_document(*platform::Url::parse(uri))), expected);
  }
  // A directory URL is reported as a missing file, and the path in the message keeps its trailing
  // slash.
  EXPECT_EQ(message_of(store.get_schema_document(files.url(""))),
            "error: schema file not found: " + files.directory().string() + "/");
}

// One file is rewritten several times under the same store, so the steps depend on their order:
// each lookup compares the file with what the step before has left.
TEST(SchemaDocumentRegistry, ReloadsWhenTheSourceChanges) {
  testing::SchemaFiles files;
  const platform::Url uri = files.write("s.json", R"({"title": "one"})");
  SchemaStore store;
  auto first = store.get_schema_document(uri);
  ASSERT_TRUE(first && *first);
  auto again = store.get_schema_document(uri);
  EXPECT_EQ(again->get(), first->get());  // fresh: the same shared document
  auto with_fragment = store.get_schema_document(*platform::Url::parse(uri.href() + "#"));
  ASSERT_TRUE(with_fragment && *with_fragment);
  // An empty fragment leads to the same loaded document. What is compared is the document inside,
  // not the schema object around it.
  EXPECT_EQ((*with_fragment)->document, (*first)->document);

  files.write("s.json", R"({"title": "a longer title"})");  // the size changes the stamp
  auto reloaded = store.get_schema_document(uri);
  ASSERT_TRUE(reloaded && *reloaded);
  // The old document is still held by first, so its address can't have been reused and differing
  // pointers do mean a new document.
  EXPECT_NE(reloaded->get(), first->get());
  EXPECT_EQ(store.get_schema_document(uri)->get(), reloaded->get());
  EXPECT_EQ(testing::describe(*(*reloaded)->value_schema), "Table:a longer title{}");

  files.write("s.json", R"({"title": "broken",)");  // a reload fails, and keeps failing
  EXPECT_EQ(message_of(store.get_schema_document(uri)).substr(0, 30), "error: failed to parse schema:");
  // The second lookup must not fall back to the document that was loaded before the file broke.
  EXPECT_EQ(message_of(store.get_schema_document(uri)).substr(0, 30), "error: failed to parse schema:");
  files.write("s.json", R"({"title": "fixed"})");
  // A failure isn't final: once the file has changed again, the store loads it.
  EXPECT_EQ(message_of(store.get_schema_document(uri)), "document");
}

TEST(SchemaDocumentRegistry, Fragments) {
  testing::SchemaFiles files;
  const platform::Url uri = files.write("s.json", R"({"definitions": {"d": {"type": "integer"},
      "r": {"$ref": "#/definitions/d"}}, "$defs": {"a": {"$anchor": "named", "type": "boolean"}}})");
  SchemaStore store;
  // Appends the fragment to the document's URL and describes what it leads to, or gives the error
  // text.
  auto fragment = [&](std::string_view text) {
    auto result = store.get_schema_document(*platform::Url::parse(uri.href() + std::string(text)));
    return result && *result ? testing::describe(*(*result)->value_schema) : message_of(result);
  };
  EXPECT_EQ(fragment("#/definitions/d"), "Integer");
  // The pointer ends at a reference, which is followed to "#/definitions/d" before the schema is
  // returned.
  EXPECT_EQ(fragment("#/definitions/r"), "Integer");
  EXPECT_EQ(fragment("#named"), "Boolean");
  EXPECT_EQ(fragment("#/definitions/none"), "error: invalid json pointer: #/definitions/none, schema_uri: " + uri.href());
  // A fragment without a leading slash is taken as an anchor, so its failure is reported as an
  // invalid reference and not as an invalid pointer as above.
  EXPECT_EQ(fragment("#nope"), "error: invalid json schema reference: #nope, schema_uri: " + uri.href());
}

TEST(SchemaDocumentRegistry, DocumentSchemaFields) {
  testing::SchemaFiles files;
  SchemaStore store;
  auto build = [&](std::string_view text) {
    // The file is named after the length of the text, so two texts of equal length would share one
    // file. A new case needs a length of its own.
    auto result = store.get_schema_document(files.write("d" + std::to_string(text.size()) + ".json", text));
    // Throws because the ASSERT macros return without a value and can't be used in a function that
    // returns one. The exception fails the test with the message.
    if (!result || !*result) throw std::logic_error(message_of(result));
    return *result;
  };
  const DocumentSchemaPtr constant = build("true");
  EXPECT_EQ(testing::describe(*constant->value_schema), "Always");
  // A schema that is just true keeps its node as a constant. It names no dialect, and without one
  // formats are asserted.
  EXPECT_TRUE(constant->node && constant->node->as_constant());
  EXPECT_FALSE(constant->dialect);
  EXPECT_TRUE(constant->format_assertion);

  const DocumentSchemaPtr formats = build(R"({"x-varno-string-formats": ["email", "nope", 3, "uuid", "email"],
      "x-varno-toml-version": "v1.1.0", "properties": {"a": {}}})");
  // The unknown name "nope" and the number 3 are dropped without an error, while order and repeats
  // are kept, so "email" appears twice.
  EXPECT_EQ(formats->string_formats, (std::vector<schema::StringFormat>{
                                         schema::StringFormat::Email, schema::StringFormat::Uuid, schema::StringFormat::Email}));
  EXPECT_EQ(formats->toml_version, text::TomlVersion::V1_1_0);
  EXPECT_EQ(testing::describe(*formats->value_schema), "Table{a}");

  // The version is read only with its leading "v"; "1.0.0" gives no version instead of an error.
  EXPECT_FALSE(build(R"({"x-varno-toml-version": "1.0.0"})")->toml_version);
  // Naming the 2019-09 dialect alone turns format assertion off. The next case turns it on for
  // 2020-12 by declaring the vocabulary, and for draft-07 it stays on even beside an empty
  // "$vocabulary".
  EXPECT_FALSE(build(R"({"$schema": "https://json-schema.org/draft/2019-09/schema"})")->format_assertion);
  EXPECT_TRUE(build(R"({"$schema": "https://json-schema.org/draft/2020-12/schema",
      "$vocabulary": {"https://json-schema.org/draft/2020-12/vocab/format-assertion": true}})")->format_assertion);
  EXPECT_TRUE(build(R"({"$schema": "http://json-schema.org/draft-07/schema#", "$vocabulary": {}})")->format_assertion);

  const DocumentSchemaPtr definitions = build(R"({"definitions": {"a/b": {"type": "string"}, "n": 1,
      "own": {"$id": "own.json"}}, "$defs": {"c": true}})");
  std::vector<std::string> keys;
  // Entries from both keywords share one map, told apart by the prefix of the key. The name "a/b"
  // is kept unescaped, the number under "n" is left out because it is no schema, and "own" appears
  // as a reference to its $id.
  for (const auto& [key, entry] : *definitions->definitions) keys.push_back(key + "=" + testing::describe(entry));
  // The keys are sorted so that the comparison doesn't depend on the order in which the map yields
  // them.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"#/$defs/c=Always", "#/definitions/a/b=String",
                                            "#/definitions/own=$ref(" + files.url("own.json").href() + ")"}));
}

// A document whose $schema names another file takes its dialect from that file's own $schema and
// its vocabularies from the same place. Here the validation vocabulary is set to false, so
// keywords such as "type" and "minimum" have no effect.
TEST(SchemaDocumentRegistry, CustomMetaSchemaWithoutValidation) {
  testing::SchemaFiles files;
  files.write("meta.json", R"({"$schema": "https://json-schema.org/draft/2020-12/schema",
      "$vocabulary": {"https://json-schema.org/draft/2020-12/vocab/validation": false}})");
  // The $schema is relative and is found beside s.json, so meta.json has to be written before this
  // document is loaded.
  const platform::Url uri = files.write("s.json", R"({"$schema": "meta.json", "type": "string", "title": "t",
      "properties": {"a": {"type": "integer", "minimum": 3}}})");
  SchemaStore store;
  auto document = store.get_schema_document(uri);
  ASSERT_TRUE(document && *document) << message_of(document);
  EXPECT_EQ((*document)->dialect, schema::JsonSchemaDialect::Draft2020_12);
  // "type" is stripped, so the root reads as a table, and so does "a".
  EXPECT_EQ(testing::describe(*(*document)->value_schema), "Table:t{a}");
  // With "type" and "minimum" gone, nothing is left in "a" that could refuse a value.
  EXPECT_EQ(testing::outcome(testing::property_of(store, uri, "a")), "Always");

  // A meta-schema that cannot be read gives no dialect and keeps validation.
  const platform::Url lost = files.write("lost.json", R"({"$schema": "absent.json", "type": "string"})");
  auto kept = store.get_schema_document(lost);
  ASSERT_TRUE(kept && *kept);
  EXPECT_FALSE((*kept)->dialect);
  // The "type" still counts here: an unreadable meta-schema neither fails the load nor strips any
  // keyword.
  EXPECT_EQ(testing::describe(*(*kept)->value_schema), "String");
}

// Both files claim shared.json. Unlike a repeat within one document this is no error: both load,
// and the registry goes on pointing to the one that came first.
TEST(SchemaDocumentRegistry, FirstLiveDocumentKeepsAResourceUri) {
  testing::SchemaFiles files;
  const platform::Url first = files.write("first.json", R"({"$defs": {"s": {"$id": "shared.json", "title": "first"}}})");
  const platform::Url second = files.write("second.json", R"({"$defs": {"s": {"$id": "shared.json", "title": "second"}}})");
  SchemaStore store;
  auto a = store.get_schema_document(first);
  auto b = store.get_schema_document(second);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(store.find_resource_entry(files.url("shared.json"))->document_uri, first);
  // The second document still knows its own shared.json, even though the store's registry leads to
  // the first.
  EXPECT_TRUE((*b)->document->find_resource(files.url("shared.json")));
  auto shared = store.get_schema_document(files.url("shared.json"));
  ASSERT_TRUE(shared && *shared);
  EXPECT_EQ(testing::describe(*(*shared)->value_schema), "Table:first{}");
}

// The document holding a resource is remembered between lookups, and every
// change to a registry, or a lookup in another store, is answered afresh.
TEST(SchemaDocumentRegistry, HolderOfAResourceFollowsTheRegistry) {
  testing::SchemaFiles files;
  const platform::Url first = files.write("first.json", R"({"$defs": {"s": {"$id": "shared.json", "title": "first"}}})");
  // The URI carries a fragment to show that the holder is found by the resource alone; the
  // fragment doesn't hide the match.
  const platform::Url shared = *platform::Url::parse(files.url("shared.json").href() + "#/title");
  SchemaStore store;
  SchemaStore other;
  const auto holder = [&](const SchemaStore& in) { return schema::resource_document_for_uri(in, shared).document_uri->href(); };
  // Nothing is loaded yet, so the answer is the resource's own URI without its fragment. This
  // lookup comes before the load on purpose: a remembered miss must not outlive the registration
  // that follows.
  EXPECT_EQ(holder(store), files.url("shared.json").href());
  ASSERT_TRUE(store.get_schema_document(first));
  // The first pass looks the holder up after the registry has changed, and the second may be
  // answered from memory; both must agree.
  for (int lookup = 0; lookup < 2; ++lookup) {
    const schema::ResourceDocument found = schema::resource_document_for_uri(store, shared);
    EXPECT_EQ(found.document_uri->href(), first.href());
    // The addresses are compared, so the line index must be the very one of the loaded document
    // and not an equal copy.
    EXPECT_EQ(&found.line_index.index(), &(*store.get_schema_document(first))->document->line_index.index());
  }
  // The other store has loaded nothing, so the answer just found for the first store must not leak
  // into it. The line below asks the first store again, to check the switch in both directions.
  EXPECT_EQ(holder(other), files.url("shared.json").href());
  EXPECT_EQ(holder(store), first.href());
  files.write("first.json", R"({"title": "broken",)");  // the failed reload drops the resources
  EXPECT_FALSE(store.get_schema_document(first));
  // With its holder gone, the resource falls back to its own URI, as before the first load.
  EXPECT_EQ(holder(store), files.url("shared.json").href());
}

}  // namespace
}  // namespace varno::schema_store
