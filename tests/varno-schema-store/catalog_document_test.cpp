/*
 * Tests the reader that turns a JSON schema catalog into a list of entries with name, description,
 * file patterns and URL. The cases cover what is read and what is skipped, the exact wording and
 * position of refusals, limits on nesting and encoding, and the catalog built into the module. The
 * outcome helper reduces a read to one string, so that accepted and refused texts can be compared
 * alike. An error's text() carries the line and column, while its message field holds the wording
 * alone.
 */
#include "varno-schema-store/catalog_document.hpp"

#include <gtest/gtest.h>

#include <string>

#include "varno-schema-store/embedded_sources.hpp"

namespace varno::schema_store {
namespace {

// The error text of a read, or "ok".
std::string outcome(std::string_view text) {
  auto catalog = catalog_from_json(text);
  return catalog ? "ok" : catalog.error().text();
}

TEST(CatalogDocument, ReadsOnlyTheEntries) {
  // The second entry has its members in another order and no fileMatch, which leaves its pattern
  // list empty. Members the catalog has no use for, such as versions and extra, are skipped
  // whatever their shape.
  const auto catalog = catalog_from_json(R"({
    "$schema": "https://example.com/catalog.json", "version": 1,
    "schemas": [
      {"name": "A", "description": "a", "fileMatch": ["a.toml", "*.a.toml"],
       "url": "https://example.com/a.json", "versions": {"1": [null, {"x": true}]}},
      {"url": "varno://h/b.json", "description": "b\u00e9\ud83d\ude00", "name": "B"}
    ],
    "extra": [1.5, -2, "x", {"y": []}]
  })");
  ASSERT_TRUE(catalog) << catalog.error().text();
  ASSERT_EQ(catalog->schemas.size(), 2u);
  EXPECT_EQ(catalog->schemas[0].name, "A");
  EXPECT_EQ(catalog->schemas[0].file_match, (std::vector<std::string>{"a.toml", "*.a.toml"}));
  EXPECT_EQ(catalog->schemas[0].url.href(), "https://example.com/a.json");
  EXPECT_EQ(catalog->schemas[1].description, "b\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_TRUE(catalog->schemas[1].file_match.empty());
  // Positional forms: the catalog as a one-element array, an entry as four.
  const auto positional = catalog_from_json(R"([[["C", "c", ["c.toml"], "https://example.com/c.json"]]])");
  ASSERT_TRUE(positional) << positional.error().text();
  EXPECT_EQ(positional->schemas[0].file_match, (std::vector<std::string>{"c.toml"}));
  EXPECT_EQ(outcome(R"({"schemas": []})"), "ok");
}

TEST(CatalogDocument, RefusalMessages) {
  // Columns count from 1 and are part of the contract. A missing field is reported at the closing
  // brace of its object, as in column 14 of the first case. A duplicate is reported at the colon
  // after the second key, column 26 in the second case, before its value is read. In the
  // positional form the invalid length is the zero-based place of the missing element: ["a"] lacks
  // the description, place 1, while ["a", "d"] gives 3, because fileMatch at place 2 may be absent
  // but the URL may not.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"version": 1})", "missing field `schemas` at line 1 column 14"},
      {R"({"schemas": [], "schemas": []})", "duplicate field `schemas` at line 1 column 26"},
      {R"({"schemas": [{"name": "a", "url": "https://e/x"}]})",
       "missing field `description` at line 1 column 48"},
      {R"({"schemas": [{"description": "d"}]})", "missing field `name` at line 1 column 33"},
      {R"({"schemas": [{"name": "a", "name": "b"}]})", "duplicate field `name` at line 1 column 34"},
      {R"({"schemas": [{"name": "a", "description": null, "url": "https://e/x"}]})",
       "invalid type: unit value, expected a string at line 1 column 46"},
      {R"({"schemas": [{"name": 5}]})", "invalid type: integer `5`, expected a string at line 1 column 23"},
      {R"({"schemas": [{"name": "a", "description": "d", "fileMatch": null, "url": "https://e/x"}]})",
       "invalid type: unit value, expected a sequence at line 1 column 64"},
      {R"({"schemas": [{"name": "a", "description": "d", "fileMatch": [true]}]})",
       "invalid type: boolean `true`, expected a string at line 1 column 65"},
      {R"({"schemas": [{"name": "a", "description": "d", "url": 1.5}]})",
       "invalid type: floating point `1.5`, expected a string representing an URL at line 1 column 57"},
      {R"({"schemas": [{"name": "a", "description": "d", "url": "x.json"}]})",
       "x.json: relative URL without a base at line 1 column 62"},
      {R"({"schemas": {}})", "invalid type: map, expected a sequence at line 1 column 13"},
      {R"({"schemas": ["x"]})", "invalid type: string \"x\", expected struct JsonCatalogSchema at line 1 column 16"},
      {R"("catalog")", "invalid type: string \"catalog\", expected struct JsonCatalog at line 1 column 9"},
      {R"([])", "invalid length 0, expected struct JsonCatalog with 1 element at line 1 column 2"},
      {R"([[], []])", "trailing characters at line 1 column 4"},
      {R"({"schemas": [["a"]]})",
       "invalid length 1, expected struct JsonCatalogSchema with 4 elements at line 1 column 18"},
      {R"({"schemas": [["a", "d"]]})",
       "invalid length 3, expected struct JsonCatalogSchema with 4 elements at line 1 column 23"},
      {R"({"schemas": [["a", "d", [], "https://e/x", 1]]})", "trailing characters at line 1 column 42"},
      {R"({"schemas": []} {})", "trailing characters at line 1 column 17"},
      {"", "EOF while parsing a value at line 1 column 1"},
      {R"({"schemas": [)", "EOF while parsing a value at line 1 column 13"},
      {R"({"schemas": [] "x": 1})", "expected `,` or `}` at line 1 column 16"},
      {R"({1: 2})", "key must be a string at line 1 column 2"},
      {"{\n  \"schemas\": [],\n  \"x\": tru\n}", "expected ident at line 3 column 11"},
  };
  // The input is added to the failure output, since the message alone would not tell which case
  // broke.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.message) << c.text;
}

TEST(CatalogDocument, DeepNestingStopsTheRead) {
  // The nested arrays belong to a member that is otherwise skipped, so skipping counts depth too.
  // The test brackets the limit without pinning it: 200 arrays are refused and 100 accepted.
  const std::string deep = "{\"schemas\": [], \"x\": " + std::string(200, '[') + std::string(200, ']') + "}";
  EXPECT_EQ(catalog_from_json(deep).error().message, "recursion limit exceeded");
  const std::string fine = "{\"schemas\": [], \"x\": " + std::string(100, '[') + std::string(100, ']') + "}";
  EXPECT_EQ(outcome(fine), "ok");
}

TEST(CatalogDocument, FetchedBodiesMustHoldUtf8Strings) {
  // The byte FF cannot occur in UTF-8. It sits in a member the catalog does not use, so even
  // skipped strings are checked.
  const std::string body = "{\"schemas\": [], \"x\": \"\xFF\"}";
  EXPECT_EQ(catalog_from_json_bytes(body).error().message, "invalid unicode code point");
}

TEST(CatalogDocument, TheBuiltInCatalog) {
  const auto text = embedded_source_lookup(*platform::Url::parse("varno:///json/catalog.json"));
  const auto catalog = catalog_from_json(*text);
  ASSERT_TRUE(catalog) << catalog.error().text();
  // Fatal, because the loop below indexes three entries.
  ASSERT_EQ(catalog->schemas.size(), 3u);
  const char* names[] = {"Cargo Manifest", "PyProject", "Varno"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(catalog->schemas[i].name, names[i]);
    // Each URL in the built-in catalog must lead to a text that is built in as well.
    EXPECT_TRUE(embedded_source_lookup(catalog->schemas[i].url)) << catalog->schemas[i].url.href();
  }
  EXPECT_EQ(catalog->schemas[1].description, "Python project metadata and configuration");
  EXPECT_EQ(catalog->schemas[2].file_match,
            (std::vector<std::string>{".varno.toml", "varno.toml", "varno/config.toml"}));
  // A schema text has no entries.
  const auto cargo = embedded_source_lookup(catalog->schemas[0].url);
  // Compares the message without its position, which would change with the schema's text.
  EXPECT_EQ(catalog_from_json(*cargo).error().message, "missing field `schemas`");
}

}  // namespace
}  // namespace varno::schema_store
