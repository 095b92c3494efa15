// Reading directive comments: contents parsed, built and merged into one plain
// table under TOML v1.0.0, every problem a warning placed in the document; and
// the document's head directives read into their record.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "varno-comment-directive-store/directive_schema_store.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-validator/comment_directive/content.hpp"
#include "varno-validator/comment_directive/document.hpp"

namespace varno::directive {
namespace {

using document::Diagnostic;
using document::DiagnosticLevel;

// A directive whose content starts at `start` in the document.
CommentDirectiveText directive_at(std::string content, std::uint32_t start) {
  const auto end = start + static_cast<std::uint32_t>(content.size());
  return {std::move(content), {start - 6, start}, {start, end}};
}

// The table's entries as "{ key = value, ... }", tables of every kind alike.
std::string shape(const document::DocumentValue& value) {
  switch (value.kind()) {
    case document::ValueKind::Table: {
      std::string text = "{";
      for (const auto& [key, entry] : value.as_table()) text += " " + key + " = " + shape(entry) + ",";
      return text + " }";
    }
    case document::ValueKind::Boolean: return value.as_boolean() ? "true" : "false";
    case document::ValueKind::Integer: return std::to_string(value.as_integer().value);
    default: return "?";
  }
}

std::string shape(const std::optional<document::DocumentTable>& table) {
  if (!table) return "-";
  return shape(document::DocumentValue(*table));
}

struct Found {
  std::string code;
  text::Span range;
  bool operator==(const Found&) const = default;
};

std::vector<Found> found(const std::vector<Diagnostic>& diagnostics) {
  std::vector<Found> result;
  for (const Diagnostic& diagnostic : diagnostics) {
    EXPECT_EQ(diagnostic.level, DiagnosticLevel::Warning) << diagnostic;
    EXPECT_EQ(diagnostic.source_file, std::nullopt);
    result.push_back({diagnostic.code, diagnostic.range});
  }
  return result;
}

std::ostream& operator<<(std::ostream& out, const Found& f) { return out << f.code << " " << f.range; }

// Every kind's built-in schema loads through the process-wide store into a
// document schema with a root, and is served from its registry afterwards.
TEST(DirectiveSchemas, EveryKindLoads) {
  for (int k = 0; k <= static_cast<int>(DirectiveKind::KeyLocalTime); ++k) {
    const auto kind = static_cast<DirectiveKind>(k);
    const schema::DocumentSchemaPtr schema =
        directive_store::get_directive_schema(directive_store::directive_schema_store(), directive_schema_uri(kind));
    ASSERT_NE(schema, nullptr) << directive_schema_path(kind);
    EXPECT_NE(schema->value_schema, nullptr) << directive_schema_path(kind);
    EXPECT_EQ(directive_store::get_directive_schema(directive_store::directive_schema_store(),
                                                    directive_schema_uri(kind)),
              schema);
  }
}

TEST(DirectiveContent, EmptyListGivesNothing) {
  const DirectiveContent read = read_directive_content({}, DirectiveKind::Key);
  EXPECT_FALSE(read.table);
  EXPECT_TRUE(read.diagnostics.empty());
}

// Each problem is found in the content and moved by where that content starts.
TEST(DirectiveContent, FindingsArePlacedInTheDocument) {
  const struct {
    std::vector<CommentDirectiveText> directives;
    std::string_view table;  // the merged content's shape, "-" for none
    std::vector<Found> found;
  } cases[] = {
      // The second comment does not parse: only its parse error, the first's table kept.
      {{directive_at(" lint.rules.r.disabled = true", 100), directive_at(" lint =", 200)},
       "{ lint = { rules = { r = { disabled = true, }, }, }, }",
       {{"expected-value", {207, 207}}}},
      // The same key in two comments: the merge's finding, at the later comment.
      {{directive_at(" lint.rules.r.disabled = true", 10), directive_at(" lint.rules.r.disabled = false", 50)},
       "{ lint = { rules = { r = { disabled = true, }, }, }, }",
       {{"duplicate-key", {64, 72}}}},
      // An escape and a time that only TOML 1.1.0 knows; the rest of the content stays.
      {{directive_at(" lint.rules.a = \"\\e\"", 7), directive_at(" lint.rules.b = 07:32", 30)},
       "{ lint = { rules = { }, }, }",
       {{"parse-string-error", {23, 27}}, {"parse-local-time-error", {46, 51}}}},
      // A value that cannot be made is left out, not fatal.
      {{directive_at(" lint.rules.r.disabled = 1.0__0", 0), directive_at(" lint.rules.s.disabled = true", 50)},
       "{ lint = { rules = { r = { }, s = { disabled = true, }, }, }, }",
       {{"parse-float-error", {25, 31}}}},
      // Nothing parses: no table.
      {{directive_at(" = 1", 3)}, "-", {{"expected-key", {3, 4}}}},
  };
  for (const auto& c : cases) {
    const DirectiveContent read = read_directive_content(c.directives, DirectiveKind::Key);
    EXPECT_EQ(found(read.diagnostics), c.found) << c.directives.front().content;
    EXPECT_EQ(shape(read.table), c.table) << c.directives.front().content;
  }
}

TEST(DirectiveContent, ChainedListsReadFirstThenSecond) {
  document::TreeArena arena;
  const auto held = [&](std::vector<ast::CommentDirectiveText> comments) {
    return document::DirectiveList::hold(arena, document::DirectiveBuffer(std::move(comments)));
  };
  const document::DirectiveList first = held({directive_at(" lint.rules.table-max-keys.disabled = true", 0)});
  const document::DirectiveList second =
      held({directive_at(" lint.rules.table-max-keys.disabled = true", 60), directive_at(" lint.rules.table-min-keys.disabled = true", 120)});
  const DirectiveContent read = read_chained_directive_content(first, second, DirectiveKind::KeyTable);
  EXPECT_EQ(shape(read.table),
            "{ lint = { rules = { table-max-keys = { disabled = true, }, table-min-keys = { disabled = true, }, }, }, }");
  EXPECT_EQ(found(read.diagnostics), (std::vector<Found>{{"duplicate-key", {87, 95}}}));

  const DirectiveContent none = read_chained_directive_content(std::nullopt, std::nullopt, DirectiveKind::Table);
  EXPECT_FALSE(none.table);
  EXPECT_TRUE(none.diagnostics.empty());
}

// Each comment is checked on its own against its kind's schema: the schema's
// finding placed on what it is about, an error of the check given as a
// warning, and the content still merged.
TEST(DirectiveContent, SchemaFindingsAreWarningsAtTheirPlace) {
  struct Message {
    std::string code;
    std::string message;
    text::Span range;
    bool operator==(const Message&) const = default;
  };
  const struct {
    std::string_view content;
    std::string_view table;
    std::vector<Message> found;
  } cases[] = {
      {" lint.rulez = {}", "{ lint = { rulez = { }, }, }", {{"key-not-allowed", "\"rulez\" is not allowed", {16, 26}}}},
      {" lint = 3", "{ lint = 3, }", {{"type-mismatch", "expected a value of type Table, but found Integer", {18, 19}}}},
      {" lint.rules.key-empty.disabled = 1",
       "{ lint = { rules = { key-empty = { disabled = 1, }, }, }, }",
       {{"type-mismatch", "expected a value of type Boolean, but found Integer", {43, 44}}}},
      {" lint.rules.enumerate.disabled = true",
       "{ lint = { rules = { enumerate = { disabled = true, }, }, }, }",
       {{"deprecated", "`lint.rules.enumerate` is deprecated", {11, 47}}}},
      {" format.rules = {}", "{ format = { rules = { }, }, }", {}},
  };
  for (const auto& c : cases) {
    const std::vector<CommentDirectiveText> directives{directive_at(std::string(c.content), 10)};
    const DirectiveContent read = read_directive_content(directives, DirectiveKind::KeyString);
    std::vector<Message> messages;
    for (const Diagnostic& d : read.diagnostics) {
      EXPECT_EQ(d.level, DiagnosticLevel::Warning) << c.content;
      messages.push_back({d.code, d.message, d.range});
    }
    EXPECT_EQ(messages, c.found) << c.content;
    EXPECT_EQ(shape(read.table), c.table) << c.content;
  }
}

// A content may end in a "# varno:" comment of its own, read with the
// content's check and placed in the document; such comments inside each
// other are read a few levels deep, however long the line.
TEST(DirectiveContent, DirectivesInsideContentsAreReadAFewLevelsDeep) {
  const std::vector<CommentDirectiveText> nested{directive_at(" format = {}  # varno: x = 1", 100)};
  const DirectiveContent read = read_directive_content(nested, DirectiveKind::KeyString);
  ASSERT_EQ(found(read.diagnostics), (std::vector<Found>{{"key-not-allowed", {123, 128}}}));

  std::string content = " format = {}";
  while (content.size() < (1u << 20)) content += " # varno: a = 1";
  const std::vector<CommentDirectiveText> deep{directive_at(content, 10)};
  const DirectiveContent deep_read = read_directive_content(deep, DirectiveKind::KeyString);
  EXPECT_EQ(deep_read.diagnostics.size(), 3u);
  EXPECT_EQ(shape(deep_read.table), "{ format = { }, }");
}

// Inside a scope, texts read again with the same kind at other places give
// what a fresh read there gives: the kept findings moved to where each comment
// now stands, and every kind its own. Comments inside a content are read as
// deep as in a fresh read.
TEST(DirectiveContent, KeptReadsArePlacedWhereTheCommentsStand) {
  const auto comments = [](std::uint32_t shift) {
    return std::vector<CommentDirectiveText>{
        directive_at(" lint.rules.r.disabled = true", 10 + shift),
        directive_at(" lint.rules.r.disabled = false", 60 + 2 * shift),
        directive_at(" lint.rulez = 1  # varno: x = 1", 120 + 3 * shift),
        directive_at(" = 1", 200 + 4 * shift),
    };
  };
  std::string deep_content = " format = {}";
  while (deep_content.size() < 4096) deep_content += " # varno: a = 1";
  const std::uint32_t shifts[] = {0, 7, 1000};
  const DirectiveKind kinds[] = {DirectiveKind::Key, DirectiveKind::KeyString, DirectiveKind::Document};
  struct Read {
    std::vector<Diagnostic> diagnostics;
    std::string table;
  };
  const auto read = [&](DirectiveKind kind, std::uint32_t shift) {
    const std::vector<CommentDirectiveText> list = comments(shift);
    const DirectiveContent content = read_directive_content(list, kind);
    const std::vector<CommentDirectiveText> deep{directive_at(deep_content, 300 + shift)};
    const DirectiveContent deep_read = read_directive_content(deep, kind);
    Read result{content.diagnostics, shape(content.table) + shape(deep_read.table)};
    result.diagnostics.insert(result.diagnostics.end(), deep_read.diagnostics.begin(), deep_read.diagnostics.end());
    return result;
  };
  std::vector<Read> fresh;
  for (const DirectiveKind kind : kinds) {
    for (const std::uint32_t shift : shifts) fresh.push_back(read(kind, shift));
  }
  ASSERT_FALSE(fresh.front().diagnostics.empty());
  const DirectiveReadScope scope;
  for (int round = 0; round < 2; ++round) {
    const DirectiveReadScope inner;
    std::size_t at = 0;
    for (const DirectiveKind kind : kinds) {
      for (const std::uint32_t shift : shifts) {
        const Read kept = read(kind, shift);
        EXPECT_EQ(kept.diagnostics, fresh[at].diagnostics) << static_cast<int>(kind) << " " << shift;
        EXPECT_EQ(kept.table, fresh[at].table) << static_cast<int>(kind) << " " << shift;
        ++at;
      }
    }
  }
}

DocumentDirectives load(std::string_view source) {
  const parser::Parsed parsed = parser::parse(source);
  return load_document_directives(ast::Root(parsed));
}

using comment_directive::DocumentFormatOptions;
using comment_directive::DocumentLintOptions;
using comment_directive::DocumentSchemaOptions;
using text::TomlVersion;

VarnoDocumentDirectiveContent head(std::optional<TomlVersion> version, std::optional<DocumentFormatOptions> format = {},
                                   std::optional<DocumentLintOptions> lint = {},
                                   std::optional<DocumentSchemaOptions> schema = {}) {
  VarnoDocumentDirectiveContent content;
  content.toml_version = version;
  content.format = format;
  content.lint = lint;
  content.schema = schema;
  return content;
}

TEST(DocumentDirectives, WhichCommentsAreRead) {
  const struct {
    std::string_view source;
    std::optional<VarnoDocumentDirectiveContent> content;
  } cases[] = {
      {"a = 1\n", std::nullopt},
      {"#:varno toml-version = \"v1.1.0\"\n\na = 1\n", head(TomlVersion::V1_1_0)},
      // Right above the first key-value or, without one, the first header.
      {"#:varno format.disabled = true\na = 1\n",
       head({}, DocumentFormatOptions{true})},
      {"#:varno lint.disabled = true\n[t]\n",
       head({}, {}, DocumentLintOptions{true})},
      // The comment groups that open the document are read; the first item's comments then are not.
      {"#:varno schema.strict = false\n\n#:varno format.disabled = true\na = 1\n",
       head({}, {}, {}, DocumentSchemaOptions{false})},
      // Only "#:varno" and a space opens one.
      {"#:varno\ttoml-version = \"v1.1.0\"\n#:varnotoml-version = 1\na = 1\n", std::nullopt},
      // Several comments merge; other keys are passed over, `false` is read as written.
      {"# title\n#:varno toml-version = \"v1.1.0-preview\"\n#:varno lint = { disabled = false, x = 1 }\n#:varno y = 2\n",
       head(TomlVersion::V1_1_0_Preview, {}, DocumentLintOptions{false})},
      // A value of another form, or a version that does not exist, leaves no record.
      {"#:varno toml-version = 1\n#:varno format.disabled = true\n", std::nullopt},
      {"#:varno toml-version = \"v2\"\n", std::nullopt},
      {"#:varno lint = true\n", std::nullopt},
      {"#:varno schema.strict = \"yes\"\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(load(c.source).content, c.content) << c.source;
}

TEST(DocumentDirectives, FindingsAreWarningsInTheDocument) {
  const DocumentDirectives read = load("#:varno format.disabled = true\n#:varno format.disabled = true\n[a]\n");
  EXPECT_EQ(found(read.diagnostics), (std::vector<Found>{{"duplicate-key", {46, 54}}}));
  ASSERT_TRUE(read.content);
  EXPECT_TRUE(read.content->format_disabled());
}

}  // namespace
}  // namespace varno::directive
