#include "varno-schema-store/schema_directive.hpp"

#include <gtest/gtest.h>

#include "varno-parser/parsed.hpp"

namespace varno::schema_store {
namespace {

// The schema a document's comments name, or "(none)".
std::string named(std::string_view source) {
  const auto parsed = parser::parse(source);
  const auto url = find_schema_directive(ast::Root(parsed), "/work/p/doc.toml");
  if (!url) return "(none)";
  if (const auto* parsed_url = url->parsed_url()) return parsed_url->href();
  return "text: " + *url->unusable_text();
}

TEST(SchemaDirective, TheFirstCommentAtTheHeadCounts) {
  const struct {
    const char* source;
    const char* schema;
  } cases[] = {
      {"#:schema ./s.json\n#:schema other.json\na = 1\n", "file:///work/p/s.json"},
      {"# title\n\n#:schema https://e.test/s.json\n\n[t]\n", "https://e.test/s.json"},
      {"# title\n\n#:schema ../up.json\n[t]\n", "file:///work/up.json"},  // directly above the first item
      {"\n  #:schema varno://www.schemastore.org/cargo.json\nname = 1\n", "varno://www.schemastore.org/cargo.json"},
      {"a = 1\n#:schema x.json\n", "(none)"},
      {"[t]\n#:schema x.json\nb = 1\n", "(none)"},
      {"# just a comment\n", "(none)"},
      {"", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(named(c.source), c.schema) << c.source;
}

}  // namespace
}  // namespace varno::schema_store
