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

// Each address and the address under which its text is first listed; a text
// names itself in its "$id" (the catalog, which has none, by its "schemas").
TEST(EmbeddedSources, EveryAddressFindsItsText) {
  const std::string main = "varno://www.schemastore.org";
  const std::string json = "varno://json.schemastore.org";
  const struct {
    std::string uri;
    std::string first;
    std::string marker;
  } cases[] = {
      {main + "/api/json/catalog.json", main + "/api/json/catalog.json", "\"schemas\""},
      {json + "/api/json/catalog.json", main + "/api/json/catalog.json", ""},
      {"varno:///json/catalog.json", main + "/api/json/catalog.json", ""},
      {"varno:/json/catalog.json", main + "/api/json/catalog.json", ""},
      {main + "/api/json/catalog.json?q#/schemas/0", main + "/api/json/catalog.json", ""},
      {main + "/cargo.json", main + "/cargo.json", "\"varno://www.schemastore.org/cargo.json\""},
      {json + "/cargo.json", main + "/cargo.json", ""},
      {"varno:///json/schemas/cargo.schema.json", main + "/cargo.json", ""},
      {main + "/pyproject.json", main + "/pyproject.json",
       "\"varno://www.schemastore.org/pyproject.json\""},
      {json + "/pyproject.json", main + "/pyproject.json", ""},
      {"varno:///json/schemas/pyproject.schema.json", main + "/pyproject.json", ""},
  };
  for (const auto& c : cases) {
    const auto text = lookup(c.uri);
    ASSERT_TRUE(text) << c.uri;
    EXPECT_EQ(text->data(), lookup(c.first)->data()) << c.uri;
    if (!c.marker.empty()) EXPECT_NE(text->find(c.marker), std::string_view::npos) << c.uri;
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
