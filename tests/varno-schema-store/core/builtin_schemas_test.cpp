// The schemas built into the module load through a store, and every
// reference reachable from their roots resolves without an error.

#include <gtest/gtest.h>

#include "resolution_walk.hpp"
#include "schema_files.hpp"

namespace varno::schema_store {
namespace {

TEST(BuiltinSchemas, EveryReferenceResolves) {
  for (const char* uri : {"varno:///json/schemas/cargo.schema.json", "varno:///json/schemas/pyproject.schema.json",
                          "varno:///json/schemas/varno.schema.json"}) {
    // A new store for each schema, so that no walk finds what an earlier store loaded.
    SchemaStore store;
    auto root = testing::root_of(store, *platform::Url::parse(uri));
    ASSERT_TRUE(root) << uri;
    testing::ResolutionWalk walk{store};
    walk.current(*root);
    // A walk that stopped early would meet no errors and look like a success; the minimum count
    // rules that out.
    EXPECT_GT(walk.resolved, 10u) << uri;
    // Reports each error without stopping, so one run shows all broken references of a schema.
    for (const schema::StoreError& error : walk.errors) ADD_FAILURE() << uri << ": " << error.message();
  }
}

TEST(BuiltinSchemas, ReferencesIntoBuiltinTexts) {
  testing::SchemaFiles files;
  // The two references are looked up separately: the broken one gives an error naming its URI,
  // while its neighbour still resolves.
  const platform::Url uri = files.write("s.json", R"({"type": "object", "properties": {
      "cargo": {"$ref": "varno:///json/schemas/cargo.schema.json"},
      "missing": {"$ref": "varno:///json/schemas/none.json"}}})");
  SchemaStore store;
  EXPECT_EQ(testing::outcome(testing::property_of(store, uri, "cargo")).substr(0, 5), "Table");
  EXPECT_EQ(testing::outcome(testing::property_of(store, uri, "missing")),
            "error: schema resource not found: varno:///json/schemas/none.json");
}

}  // namespace
}  // namespace varno::schema_store
