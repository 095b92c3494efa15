// Recursive schemas: long reference chains, references that lead back to
// themselves and documents that refer to each other end on a small stack;
// resolutions stored into recursive schemas are released with their store,
// those of the built-in documents stay;
// one store serves several threads at once.

#include <gtest/gtest.h>

#include <thread>

#include "schema_files.hpp"
#include "support/small_stack.hpp"

namespace varno::schema_store {
namespace {

using testing::outcome;

TEST(RecursiveSchemas, LongChainsAndCyclesEndOnASmallStack) {
  testing::SchemaFiles files;
  std::string definitions;
  for (int i = 0; i < 1000; ++i) {
    definitions += "\"d" + std::to_string(i) + "\": {\"$ref\": \"#/definitions/d" + std::to_string(i + 1) + "\"}, ";
  }
  definitions += "\"d1000\": {\"type\": \"string\", \"title\": \"end\"}";
  const platform::Url chain = files.write("chain.json", "{\"type\": \"object\", \"properties\": {\"p\": {\"$ref\": "
                                                        "\"#/definitions/d0\"}}, \"definitions\": {" + definitions + "}}");
  // Every document's root refers to the next one; the ring's last refers
  // back to its first, the line's last is a schema.
  for (int i = 0; i < 200; ++i) {
    files.write("ring" + std::to_string(i) + ".json",
                "{\"$ref\": \"ring" + std::to_string((i + 1) % 200) + ".json\"}");
  }
  for (int i = 0; i < 200; ++i) {
    files.write("line" + std::to_string(i) + ".json", "{\"$ref\": \"line" + std::to_string(i + 1) + ".json\"}");
  }
  files.write("line200.json", R"({"type": "object", "title": "last"})");
  // Pointer references whose targets are pointer references in turn nest:
  // a long run of them ends with no schema.
  std::string hops;
  for (int i = 0; i < 1000; ++i) {
    hops += "\"h" + std::to_string(i) + "\": {\"$ref\": \"#/properties/h" + std::to_string(i + 1) + "\"}, ";
  }
  const platform::Url pointers = files.write("pointers.json", "{\"type\": \"object\", \"properties\": {" + hops +
                                                                "\"h1000\": {\"type\": \"string\"}}}");
  const platform::Url cycle = files.write("cycle.json", R"({"type": "object", "properties": {
      "a": {"$ref": "#/definitions/a"}, "self": {"$ref": "#"}, "all": {"allOf": [{"$ref": "#"}]}},
      "definitions": {"a": {"$ref": "#/definitions/b"}, "b": {"$ref": "#/definitions/a"}}})");
  test_support::run_on_small_stack([&] {
    SchemaStore store;
    EXPECT_EQ(outcome(testing::property_of(store, chain, "p")), "String:end");
    EXPECT_EQ(outcome(testing::property_of(store, cycle, "a")), "none");
    EXPECT_EQ(outcome(testing::property_of(store, pointers, "h990")), "String");
    EXPECT_EQ(outcome(testing::property_of(store, pointers, "h0")), "none");
    EXPECT_EQ(outcome(testing::property_of(store, cycle, "self")), "Table{a, self, all}");
    EXPECT_EQ(outcome(testing::property_of(store, cycle, "all")), "AllOf[$ref(#)]");
    // A ring of documents has no root to give: the document before the one
    // that comes back finds a document without a root schema.
    auto ring = store.get_schema_document(files.url("ring0.json"));
    ASSERT_FALSE(ring);
    EXPECT_EQ(ring.error().message().substr(0, 31), "invalid json schema reference: ");
    // A line of documents resolves as deep as loads may nest; a longer one
    // ends in the same error.
    auto short_line = store.get_schema_document(files.url("line190.json"));
    ASSERT_TRUE(short_line && *short_line) << short_line.error().message();
    EXPECT_EQ(testing::describe(*(*short_line)->value_schema), "Table:last{}");
    EXPECT_FALSE(store.get_schema_document(files.url("line0.json")));
  });
}

TEST(RecursiveSchemas, ResolutionsAreKeptAndReleasedWithTheStore) {
  testing::SchemaFiles files;
  const platform::Url uri = files.write("node.json", R"({"$ref": "#/definitions/node", "definitions": {
      "node": {"type": "object", "properties": {"child": {"$ref": "#/definitions/node"}, "name": {"type": "string"}}}}})");
  std::weak_ptr<const schema::ValueSchema> kept;
  {
    SchemaStore store;
    auto root = testing::root_of(store, uri);
    ASSERT_TRUE(root);
    schema::CurrentSchema current = *root;
    const schema::ValueSchema* first_child = nullptr;
    for (int depth = 0; depth < 50; ++depth) {
      auto child = testing::property_at(store, current, "child");
      ASSERT_TRUE(child && *child) << outcome(child);
      current = **child;
      // After the first, every level is the stored resolution.
      if (depth == 1) first_child = current.value_schema.get();
      if (depth > 1) EXPECT_EQ(current.value_schema.get(), first_child);
    }
    kept = current.value_schema;
  }
  // The child refers to its own table: only putting the reference back frees it.
  EXPECT_TRUE(kept.expired());
}

TEST(RecursiveSchemas, BuiltInDocumentsKeepTheirResolutionsAfterTheStore) {
  // The same reference in a built-in text and in a file schema: the built-in
  // slot keeps what a store resolved it to once that store is gone (every
  // store would find the same), the file schema's slot goes back to its
  // reference.
  const platform::Url cargo = *platform::Url::parse("varno://www.schemastore.org/cargo.json");
  testing::SchemaFiles files;
  const platform::Url own = files.write("own.json", R"({"type": "object",
      "properties": {"lib": {"$ref": "#/definitions/Library"}},
      "definitions": {"Library": {"type": "object", "title": "own"}}})");
  const auto lib_slot = [](SchemaStore& store, const platform::Url& uri) -> schema::PropertyMapPtr {
    const std::optional<schema::CurrentSchema> root = testing::root_of(store, uri);
    const schema::TableSchema* table = root ? root->value_schema->as_table() : nullptr;
    return table ? table->properties : nullptr;
  };
  schema::PropertyMapPtr built_in_properties;
  schema::PropertyMapPtr own_properties;
  {
    SchemaStore store;
    built_in_properties = lib_slot(store, cargo);
    own_properties = lib_slot(store, own);
    ASSERT_TRUE(built_in_properties && own_properties);
    EXPECT_EQ(outcome(testing::property_of(store, cargo, "lib")).substr(0, 5), "Table");
    EXPECT_EQ(outcome(testing::property_of(store, own, "lib")), "Table:own{}");
    EXPECT_TRUE(own_properties->find("lib")->schema.is_resolved());
  }
  EXPECT_TRUE(built_in_properties->find("lib")->schema.is_resolved());
  EXPECT_FALSE(own_properties->find("lib")->schema.is_resolved());
  // A later store reads the kept resolution as the first one did.
  SchemaStore later;
  EXPECT_EQ(lib_slot(later, cargo), built_in_properties);
  EXPECT_EQ(outcome(testing::property_of(later, cargo, "lib")).substr(0, 5), "Table");
}

TEST(RecursiveSchemas, PointerTargetsAreReadOnceAndReleasedWithTheStore) {
  // Targets that no definitions table holds: the root, a member and a nested
  // object, the last without "type" (read as one record per JSON type).
  testing::SchemaFiles files;
  const platform::Url uri = files.write("pointers.json", R"({"type": "object", "properties": {
      "self": {"$ref": "#"}, "member": {"$ref": "#/anyOf/0"}, "node": {"$ref": "#/x/n"}},
      "anyOf": [{"type": "object", "properties": {"again": {"$ref": "#/anyOf/0"}}}],
      "x": {"n": {"properties": {"next": {"$ref": "#/x/n"}}}}})");
  // The table of a current schema, or of the table record of a target split by type.
  const auto table_of = [](const schema::CurrentSchema& current) -> const schema::TableSchema* {
    if (const schema::AnyOfSchema* per_type = current.value_schema->as_any_of()) {
      auto last = per_type->schemas->at(per_type->schemas->size() - 1);
      return last && last->as_resolved() ? last->as_resolved()->value_schema->as_table() : nullptr;
    }
    return current.value_schema->as_table();
  };
  struct Chain {
    const char* first;
    const char* then;
  };
  std::vector<std::weak_ptr<schema::PropertyMap>> kept;
  {
    SchemaStore store;
    auto root = testing::root_of(store, uri);
    ASSERT_TRUE(root);
    for (const Chain& chain : {Chain{"self", "self"}, Chain{"member", "again"}, Chain{"node", "next"}}) {
      auto first = testing::property_at(store, *root, chain.first);
      ASSERT_TRUE(first && *first) << chain.first << ": " << outcome(first);
      const schema::TableSchema* first_table = table_of(**first);
      ASSERT_NE(first_table, nullptr) << chain.first;
      schema::CurrentSchema current = **first;
      for (int depth = 0; depth < 20; ++depth) {
        const schema::TableSchema* table = table_of(current);
        ASSERT_NE(table, nullptr);
        auto next = schema::resolve_map_entry(table->properties, chain.then, schema::SchemaPlace::of(current), store);
        ASSERT_TRUE(next && *next) << chain.then << ": " << outcome(next);
        // Every use of a pointer holds the slots its first use read.
        ASSERT_NE(table_of(**next), nullptr);
        EXPECT_EQ(table_of(**next)->properties, first_table->properties) << chain.then << " at depth " << depth;
        // The scopes entered are the same few resources at every level.
        EXPECT_EQ((*next)->scope_uris.size(), (*first)->scope_uris.size()) << chain.then << " at depth " << depth;
        current = **next;
      }
      kept.push_back(first_table->properties);
    }
    // Threads that read a target at once all get one set of slots.
    const platform::Url other = files.write("other.json", R"({"type": "object", "properties": {"a": {"$ref": "#/x"}},
        "x": {"type": "object", "properties": {"b": {"type": "string"}}}})");
    ASSERT_TRUE(store.get_schema_document(other));  // loaded once; the target is not read yet
    std::vector<const schema::PropertyMap*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
      threads.emplace_back([&, t] {
        auto found = testing::property_of(store, other, "a");
        if (found && *found && (*found)->value_schema->as_table()) {
          seen[t] = (*found)->value_schema->as_table()->properties.get();
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_NE(seen.front(), nullptr);
    for (const schema::PropertyMap* map : seen) EXPECT_EQ(map, seen.front());
  }
  for (const auto& map : kept) EXPECT_TRUE(map.expired());
}

TEST(RecursiveSchemas, OneStoreServesManyThreads) {
  testing::SchemaFiles files;
  std::string properties;
  for (int i = 0; i < 40; ++i) {
    properties += (i ? ", " : "") + std::string("\"p") + std::to_string(i) + "\": {\"$ref\": \"#/definitions/d" +
                  std::to_string(i % 5) + "\"}";
  }
  const platform::Url uri = files.write("shared.json", "{\"type\": \"object\", \"properties\": {" + properties +
      "}, \"definitions\": {\"d0\": {\"type\": \"string\"}, \"d1\": {\"$ref\": \"other.json\"}, "
      "\"d2\": {\"$ref\": \"#/definitions/d0\", \"title\": \"t\"}, \"d3\": {\"type\": \"object\", "
      "\"properties\": {\"x\": {\"$ref\": \"#/definitions/d3\"}}}, \"d4\": {\"$ref\": \"other.json#/$defs/i\"}}}");
  files.write("other.json", R"({"type": "boolean", "$defs": {"i": {"type": "integer"}}})");
  const std::vector<std::string> expected = {"String", "Boolean", "String:t", "Table{x}", "Integer"};
  SchemaStore store;
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 40; ++i) {
          const int key = (i + t * 7) % 40;
          const std::string got = outcome(testing::property_of(store, uri, "p" + std::to_string(key)));
          if (got != expected[key % 5] && wrong++ == 0) ADD_FAILURE() << "p" << key << ": " << got;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace varno::schema_store
