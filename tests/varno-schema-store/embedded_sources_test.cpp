/*
 * Checks which addresses the embedded lookup answers, and with which text. The tests run tables of
 * addresses through the lookup helper and compare the data pointers of the views it returns, which
 * shows whether two addresses share one stored text. Content is then checked by searching for
 * quoted names, or, for the configuration schema, by parsing the JSON and comparing its keys with
 * the configuration's record tables. The last test lists near misses that must find nothing.
 */
#include "varno-schema-store/embedded_sources.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_descriptors.hpp"
#include "platform/builtin_hosts.hpp"
#include "varno-json/json_parser.hpp"

namespace varno::schema_store {
namespace {

// The address goes through the URL parser first, so the lookup is tested on parsed addresses, and
// a text that does not parse is reported here and not mistaken for a plain miss.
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
  // Several addresses lead to one text: two hosts and a form without a host, the latter with three
  // slashes or one for the catalog. The row ending in "?q#/schemas/0" shows that query and
  // fragment play no part in the match.
  const struct {
    std::string uri;
    std::string first;
    // Empty in rows that only check sharing. Where uri equals first, the pointer comparison sets a
    // text against itself, so the marker is what tests those rows.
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
      {main + "/varno.json", main + "/varno.json", "\"varno://www.schemastore.org/varno.json\""},
      {json + "/varno.json", main + "/varno.json", ""},
      {"varno:///json/schemas/varno.schema.json", main + "/varno.json", ""},
  };
  for (const auto& c : cases) {
    const auto text = lookup(c.uri);
    // Stops the test on a miss, because the next lines dereference the optional.
    ASSERT_TRUE(text) << c.uri;
    // Compares where the texts lie, not what they say: two equal copies stored apart would fail.
    EXPECT_EQ(text->data(), lookup(c.first)->data()) << c.uri;
    if (!c.marker.empty()) EXPECT_NE(text->find(c.marker), std::string_view::npos) << c.uri;
  }
}

// The directive texts by path: which rule keys each holds and which it lacks,
// enough to tell every text from the others.
TEST(EmbeddedSources, DirectiveTextsByPath) {
  // The host comes from the platform constant, so the rows hold paths alone and follow a change of
  // that constant.
  const std::string host = "varno://" + std::string(platform::kDirectiveSchemaHost);
  const struct {
    const char* path;
    // Rows that set this leave both key lists empty, since the loop goes on to the next row before
    // it reads them.
    const char* shares_with;  // the first path of the same text, or null
    std::vector<std::string> keys;
    std::vector<std::string> not_keys;
  } cases[] = {
      {"/varno-document-directive.json", nullptr, {"VarnoDocumentDirectiveContent", "toml-version"},
       {"rules"}},
      {"/varno-group-boundary-directive.json", nullptr, {"GroupBoundaryLintRules"}, {"key-empty"}},
      {"/varno-key-directive.json", nullptr,
       {"EmptyFormatRules", "WithCommonExtensibleLintRules", "key-pattern", "enumerate"},
       {"table-max-keys", "table-keys-order"}},
      {"/varno-key-table-directive.json", nullptr,
       {"WithKeyLintRules", "table-keys-order", "key-empty", "table-key-required"},
       {"array-max-values", "tables-out-of-order"}},
      {"/varno-key-inline-table-directive.json", "/varno-key-table-directive.json", {}, {}},
      {"/varno-key-array-of-table-directive.json", nullptr,
       {"array-unique-values", "key-empty", "table-keys-order"}, {"array-values-order"}},
      {"/varno-root-table-directive.json", nullptr, {"tables-out-of-order", "table-keys-order"},
       {"key-empty"}},
      {"/varno-parent-table-directive.json", nullptr,
       {"WithCommonExtensibleLintRules", "table-max-keys"}, {"key-empty", "tables-out-of-order"}},
      {"/varno-table-directive.json", nullptr, {"WithCommonLintRules", "table-min-keys"},
       {"key-empty", "tables-out-of-order", "WithCommonExtensibleLintRules"}},
      {"/varno-inline-table-directive.json", "/varno-table-directive.json", {}, {}},
      {"/varno-array-of-table-directive.json", nullptr, {"array-min-values", "table-keys-order"},
       {"key-empty"}},
      {"/varno-array-directive.json", nullptr, {"array-values-order", "array-max-values"},
       {"table-max-keys"}},
      {"/varno-key-array-directive.json", nullptr,
       {"WithKeyTableLintRules", "array-values-order", "key-empty", "table-max-keys"}, {}},
      {"/varno-boolean-directive.json", nullptr, {"type-mismatch"},
       {"key-empty", "string-pattern", "SortOptions"}},
      {"/varno-local-date-directive.json", "/varno-boolean-directive.json", {}, {}},
      {"/varno-local-time-directive.json", "/varno-boolean-directive.json", {}, {}},
      {"/varno-local-date-time-directive.json", "/varno-boolean-directive.json", {}, {}},
      {"/varno-offset-date-time-directive.json", "/varno-boolean-directive.json", {}, {}},
      {"/varno-key-boolean-directive.json", nullptr, {"key-empty", "table-key-required"},
       {"string-pattern"}},
      {"/varno-key-local-date-directive.json", "/varno-key-boolean-directive.json", {}, {}},
      {"/varno-key-local-time-directive.json", "/varno-key-boolean-directive.json", {}, {}},
      {"/varno-key-local-date-time-directive.json", "/varno-key-boolean-directive.json", {}, {}},
      {"/varno-key-offset-date-time-directive.json", "/varno-key-boolean-directive.json", {}, {}},
      {"/varno-string-directive.json", nullptr, {"string-pattern", "string-format"}, {"key-empty"}},
      {"/varno-key-string-directive.json", nullptr, {"string-pattern", "key-empty"}, {}},
      {"/varno-float-directive.json", nullptr, {"float-multiple-of"}, {"integer-maximum"}},
      {"/varno-key-float-directive.json", nullptr, {"float-multiple-of", "key-pattern"}, {}},
      {"/varno-integer-directive.json", nullptr, {"integer-multiple-of"}, {"float-maximum"}},
      {"/varno-key-integer-directive.json", nullptr, {"integer-multiple-of", "key-pattern"}, {}},
  };
  // Paths of the texts seen so far, one for each text, which later rows are compared with.
  std::vector<const char*> distinct;
  for (const auto& c : cases) {
    const auto text = lookup(host + c.path);
    ASSERT_TRUE(text) << c.path;
    if (c.shares_with != nullptr) {
      EXPECT_EQ(text->data(), lookup(host + c.shares_with)->data()) << c.path;
      // The content is checked in the row of the first path. Leaving this path out of the list
      // also keeps the final count at one for each text.
      continue;
    }
    // Must run before the path is added below, or the text would be compared with itself and fail.
    // As the list grows, each pair of separate texts is compared once.
    for (const char* other : distinct) EXPECT_NE(text->data(), lookup(host + other)->data()) << c.path;
    distinct.push_back(c.path);
    EXPECT_TRUE(json::parse_json(*text)) << c.path;
    for (const auto& key : c.keys) {
      // The quotes make the search match a whole JSON string. A name that merely ends a longer
      // string, such as a path with a slash before it, does not count.
      EXPECT_NE(text->find('"' + key + '"'), std::string_view::npos) << c.path << " " << key;
    }
    for (const auto& key : c.not_keys) {
      EXPECT_EQ(text->find('"' + key + '"'), std::string_view::npos) << c.path << " " << key;
    }
  }
  // Of the 29 rows, 10 name a shared text, which leaves 19. A new row with its own text must raise
  // this number.
  EXPECT_EQ(distinct.size(), 19u);
  // The document directive names itself by its address.
  const auto document = lookup(host + "/varno-document-directive.json");
  EXPECT_NE(document->find('"' + host + "/varno-document-directive.json\""), std::string_view::npos);
}

// The configuration schema is written from the configuration's record tables:
// each record's keys, in order, are its properties.
TEST(EmbeddedSources, ConfigurationSchemaFollowsTheRecordTables) {
  const auto text = lookup("varno://www.schemastore.org/varno.json");
  auto parsed = json::parse_json(*text);
  ASSERT_TRUE(parsed);
  const auto root = parsed->root->as_object();
  // Gathers property names in member order, so comparing the vectors below checks the order as
  // well as the set of keys.
  const auto keys_of = [](json::JsonObjectRef object) {
    std::vector<std::string> keys;
    for (const auto member : object.get("properties").as_object()) keys.emplace_back(member.key());
    return keys;
  };
  // Looks a record up under the root's "definitions"; the top-level configuration is not found
  // there but is the root object itself.
  const auto definition = [&](std::string_view name) { return root.get("definitions").as_object().get(name).as_object(); };
  // Copies a record table into a vector of strings, the type keys_of returns, so the two can be
  // compared and a mismatch printed.
  const auto record_keys = [](const auto& keys) { return std::vector<std::string>(keys.begin(), keys.end()); };
  // A key added to a record, or moved within it, must show up in the schema text at the same
  // position, or one of these three comparisons fails.
  EXPECT_EQ(keys_of(root), record_keys(config::kRecordKeys<config::Config>));
  EXPECT_EQ(keys_of(definition("FormatRules")), record_keys(config::kRecordKeys<config::FormatRules>));
  EXPECT_EQ(keys_of(definition("SubSchema")), record_keys(config::kRecordKeys<config::SubSchema>));
  // The extension the schema leaves out, and what the readers put for absent keys.
  EXPECT_EQ(keys_of(definition("Extensions")),
            (std::vector<std::string>{"varno-toml/cargo", "varno-toml/pyproject", "varno-toml/varno"}));
  const auto files = definition("FilesOptions").get("properties").as_object();
  // The default is a list of patterns, of which the first is compared.
  EXPECT_EQ(files.get("include").as_object().get("default").as_array()[0].as_string(), "**/*.toml");
  EXPECT_EQ(files.get("respect-ignore-files").as_object().get("default").as_bool(), true);
  EXPECT_EQ(definition("SubSchema").get("required").as_array().size(), 3u);  // root, path, include
  const auto rules = definition("FormatRules").get("properties").as_object();
  EXPECT_EQ(rules.get("indent-width").as_object().get("default").as_number(), platform::JsonNumber::integer(2));
  EXPECT_EQ(rules.get("line-width").as_object().get("minimum").as_number(), platform::JsonNumber::integer(1));
}

TEST(EmbeddedSources, MissesAreExact) {
  // The rows stay close to addresses that do match and vary the path, its letter case, a trailing
  // slash, the host or the scheme. The "WWW" row misses because hosts under this scheme are not
  // lowercased in parsing, as they would be under https. The directive rows also swap paths
  // between the two hosts, which shows that a path counts only together with its host.
  for (const char* uri : {
           "varno://www.schemastore.org/json/catalog.json",  // a host-less path under a host
           "varno:///api/json/catalog.json",                 // a hosted path without one
           "varno://www.schemastore.org/api/json/Catalog.json",
           "varno://www.schemastore.org/api/json/catalog.json/",
           "varno://WWW.schemastore.org/api/json/catalog.json",
           "varno://schemastore.org/api/json/catalog.json",
           "https://www.schemastore.org/api/json/catalog.json",
           "file:///json/catalog.json",
           "varno://directives.varno.invalid/varno.json",
           "varno://directives.varno.invalid/varno-key-directive.json/",
           "varno://www.schemastore.org/varno-key-directive.json",
       }) {
    // An address that failed to parse would not pass as a miss, since the helper already reports
    // that.
    EXPECT_FALSE(lookup(uri)) << uri;
  }
}

}  // namespace
}  // namespace varno::schema_store
