/*
 * Checks two ways of selecting a node in a JSON document, plus the small parsers for dialect
 * addresses, string format names and resource addresses. The two pointer tests run over the same
 * document and print the selected node as text, so their tables can be read side by side: the
 * strict form takes each segment as written, while the reference form decodes percent escapes and
 * skips empty segments.
 */
#include "varno-schema-store/schema/json_pointer.hpp"

#include <gtest/gtest.h>

#include "varno-json/json_parser.hpp"
#include "varno-json/json_value_conversion.hpp"
#include "varno-schema-store/schema/dialect.hpp"
#include "varno-schema-store/schema/schema_keywords.hpp"

namespace varno::schema {
namespace {

// The keys are chosen to collide: "a/b" holds 1 while "b" inside "a" holds 4, so the number shows
// whether a slash was read as part of a name or as a separator.
constexpr std::string_view kDocument = R"({
  "definitions": {"a/b": 1, "a~b": 2, "a~2": 3, "a": {"b": 4}},
  "list": ["zero", "one", "two"],
  "": "empty key",
  "name": 5
})";

// What a pointer selects, as JSON text, or "none".
std::string selected(json::JsonNodeRef node) {
  // JSON strings print with their quotes, so a selected string cannot be confused with the bare
  // word for no node.
  return node ? platform::json_text(json::json_value_from_node(node)) : "none";
}

TEST(JsonPointer, StrictLocations) {
  auto parsed = json::parse_json(kDocument);
  ASSERT_TRUE(parsed);
  const json::JsonNodeRef root = parsed->root.ref();
  // "~1" stands for a slash and "~0" for a tilde, while "~2" is no escape and stays literal. "%2F"
  // is not decoded, so that row finds nothing. An array index may carry a plus sign or leading
  // zeros; a sign alone, an empty segment or a number too large to hold selects nothing.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#", selected(root)},
      {"", "none"},
      {"/definitions", "none"},
      {"#definitions", "none"},
      {"#/definitions/a~1b", "1"},
      {"#/definitions/a~0b", "2"},
      {"#/definitions/a~2", "3"},
      {"#/definitions/a%2Fb", "none"},
      {"#/definitions/a/b", "4"},
      {"#/list/+2", "\"two\""},
      {"#/list/02", "\"two\""},
      {"#/list/3", "none"},
      {"#/list/-1", "none"},
      {"#/list/+", "none"},
      {"#/list/", "none"},
      {"#/list/99999999999999999999999", "none"},
      {"#/", "\"empty key\""},
      {"#/name/x", "none"},
  };
  for (const auto& [pointer, expected] : cases) EXPECT_EQ(selected(find_json_pointer_target(root, pointer)), expected) << pointer;
  // On an object the empty segment names the empty key, but on an array it is no index.
  EXPECT_EQ(selected(find_json_pointer_target(root.as_object().get("list"), "#/")), "none");
}

TEST(JsonPointer, ReferencePointers) {
  auto parsed = json::parse_json(kDocument);
  ASSERT_TRUE(parsed);
  const json::JsonNodeRef root = parsed->root.ref();
  // Percent escapes are decoded before the split: "a%2Fb" becomes "a/b", two segments that lead to
  // 4, and "a%7E1b" becomes "a~1b", which then unescapes to the key "a/b" and gives 1. With empty
  // segments skipped, "#/" is the root and not the empty key. The slash after "#" may be left out,
  // but the "#" may not.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"#", selected(root)},
      {"#/", selected(root)},
      {"#//definitions//a/", "{\"b\":4}"},
      {"#/definitions/a~1b", "1"},
      {"#/definitions/a%2Fb", "4"},
      {"#/definitions/a%7E1b", "1"},
      {"#/list/+2", "\"two\""},
      {"#/list/02", "\"two\""},
      {"#/list/2/", "\"two\""},
      {"#/list/-", "none"},
      {"#/list/-1", "none"},
      {"#/list/x", "none"},
      {"#/list/3", "none"},
      {"#name", "5"},
      {"name", "none"},
      {"", "none"},
      {"#/%zz", "none"},
  };
  for (const auto& [reference, expected] : cases) EXPECT_EQ(selected(resolve_json_pointer(root, reference)), expected) << reference;
}

TEST(Dialect, OfSchemaUri) {
  // Scheme http or https, an empty fragment and a port make no difference, while a trailing slash
  // does. The https host is lowercased in parsing, so its mixed case still matches.
  const std::vector<std::pair<std::string, OptionalDialect>> cases = {
      {"http://json-schema.org/draft-07/schema", JsonSchemaDialect::Draft07},
      {"https://json-schema.org/draft-07/schema#", JsonSchemaDialect::Draft07},
      {"varno://JSON-SCHEMA.org/draft-07/schema", std::nullopt},  // opaque hosts keep their case
      {"https://JSON-Schema.org:8080/draft/2019-09/schema", JsonSchemaDialect::Draft2019_09},
      {"https://json-schema.org/draft/2020-12/schema", JsonSchemaDialect::Draft2020_12},
      {"https://json-schema.org/draft/2020-12/schema/", std::nullopt},
      {"https://json-schema.org/draft-04/schema", std::nullopt},
      {"https://example.org/draft/2019-09/schema", std::nullopt},
      {"urn:draft/2019-09/schema", std::nullopt},
  };
  for (const auto& [text, dialect] : cases) {
    auto uri = platform::Url::parse(text);
    ASSERT_TRUE(uri) << text;
    EXPECT_EQ(json_schema_dialect_of_uri(*uri), dialect) << text;
  }
}

TEST(Dialect, StringFormatNames) {
  EXPECT_EQ(parse_string_format_name("email"), StringFormat::Email);
  EXPECT_EQ(parse_string_format_name("json-pointer"), StringFormat::JsonPointer);
  EXPECT_EQ(parse_string_format_name("partial-time"), StringFormat::TimeLocal);
  EXPECT_EQ(parse_string_format_name("partial-date-time"), StringFormat::DateTimeLocal);
  // Pins the numeric code, so reordering the enumeration is noticed.
  EXPECT_EQ(static_cast<int>(*parse_string_format_name("partial-time")), 11);
  // Names match exactly: a capital letter or a trailing space is enough to miss.
  for (std::string_view name : {"Email", "date-time ", "", "ip"}) EXPECT_EQ(parse_string_format_name(name), std::nullopt) << name;
  // Runs codes 0 to 13 through name and back. A format with two accepted names must give one that
  // parses to the same format; a format added at the end needs a higher bound here.
  for (int code = 0; code < 14; ++code) {
    const auto format = static_cast<StringFormat>(code);
    EXPECT_EQ(parse_string_format_name(string_format_name(format)), format);
  }
}

TEST(ResourceUri, ParsedAgainstABase) {
  auto base = platform::Url::parse("file:///schemas/root.json");
  ASSERT_TRUE(base);
  struct Case {
    const platform::Url* base;
    std::string text;
    std::string uri;  // "none" for nothing
  };
  // A relative text replaces the last path segment of the base, and without a base it gives
  // nothing. An empty fragment is dropped, but one with content means a place inside a document,
  // not a resource, and gives nothing.
  const std::vector<Case> cases = {
      {&*base, "other.json", "file:///schemas/other.json"},
      {&*base, "other.json#", "file:///schemas/other.json"},
      {&*base, "other.json#/definitions/a", "none"},
      {&*base, "#name", "none"},
      {&*base, "https://example.org/s.json", "https://example.org/s.json"},
      {nullptr, "relative.json", "none"},
      {nullptr, "varno://host/a.json#", "varno://host/a.json"},
  };
  for (const Case& c : cases) {
    const std::optional<platform::Url> uri = parse_resource_uri(c.base, c.text);
    EXPECT_EQ(uri ? uri->href() : "none", c.uri) << c.text;
  }
}

}  // namespace
}  // namespace varno::schema
