#include "varno-schema-store/embedded_sources.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::schema_store {
namespace {

std::optional<std::string_view> lookup(const std::string& text) {
  auto url = platform::Url::parse(text);
  EXPECT_TRUE(url.has_value()) << text;
  return embedded_source_lookup(*url);
}

TEST(EmbeddedSources, CatalogUnderEveryAddress) {
  const auto catalog = lookup("varno://www.schemastore.org/api/json/catalog.json");
  ASSERT_TRUE(catalog);
  EXPECT_NE(catalog->find("\"schemas\""), std::string_view::npos);
  for (const char* uri : {"varno://json.schemastore.org/api/json/catalog.json",
                          "varno:///json/catalog.json", "varno:/json/catalog.json",
                          "varno://www.schemastore.org/api/json/catalog.json?q#/schemas/0"}) {
    EXPECT_EQ(lookup(uri), catalog) << uri;
  }
}

TEST(EmbeddedSources, MissesAreExact) {
  for (const char* uri : {
           "varno://www.schemastore.org/json/catalog.json",  // a host-less path under a host
           "varno:///api/json/catalog.json",                 // a hosted path without one
           "varno://www.schemastore.org/api/json/Catalog.json",
           "varno://www.schemastore.org/api/json/catalog.json/",
           "varno://WWW.schemastore.org/api/json/catalog.json",
           "varno://schemastore.org/api/json/catalog.json",
           "https://www.schemastore.org/api/json/catalog.json",
           "file:///json/catalog.json",
       }) {
    EXPECT_FALSE(lookup(uri)) << uri;
  }
}

}  // namespace
}  // namespace varno::schema_store
