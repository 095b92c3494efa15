/*
 * Checks how directives inside TOML comments are recognised and located. The match functions get a
 * bare comment string with its source offset and return the content plus byte spans, which tables
 * of cases compare. Later tests parse whole documents and reach the same directives through child
 * iterators and comment views, so that position in the document matters too. The schema tests add
 * the resolving of a written path against the document's own path, first by text alone and then
 * through real directories and a symlink.
 */
#include "varno-ast-syntax/comment_directive.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "syntax_fixture.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/views.hpp"

namespace varno::ast {
namespace {

using testing::parse_text;

// Not zero, so a span counted from the comment instead of the source would fail: the '#' sits at
// 10 and what follows it directly starts at 11.
constexpr std::uint32_t kAt = 10;  // the comment's offset in the source

// One comment and what its recogniser must give. The spans are half-open byte ranges in the source
// and are not compared when content is none.
struct DirectiveCase {
  const char* comment;
  std::optional<std::string> content;  // none: not a directive
  text::Span directive_span;
  text::Span content_span;
};

// A wrong presence ends the helper at once, since the lines below dereference both optionals. When
// both are empty there is nothing more to compare.
void expect_directive(const std::optional<CommentDirectiveText>& found, const DirectiveCase& c) {
  ASSERT_EQ(found.has_value(), c.content.has_value()) << c.comment;
  if (!found) return;
  EXPECT_EQ(found->content, *c.content) << c.comment;
  EXPECT_EQ(found->directive_span, c.directive_span) << c.comment;
  EXPECT_EQ(found->content_span, c.content_span) << c.comment;
}

// White space must follow the word: with one trailing space the content is empty at {18, 18},
// without it there is no directive. That separating space belongs to neither span, so the content
// starts at 18 while the directive ends at 17.
TEST(DocumentDirective, Recogniser) {
  const std::vector<DirectiveCase> cases{
      {"#:varno toml-version = \"v1.1.0\"", "toml-version = \"v1.1.0\"", {11, 17}, {18, 41}},
      {"#:varno ", "", {11, 17}, {18, 18}},
      {"#:varno", std::nullopt, {}, {}},
      {"#:VARNO x", std::nullopt, {}, {}},
      {"# varno: x", std::nullopt, {}, {}},
  };
  for (const DirectiveCase& c : cases) expect_directive(match_varno_directive(c.comment, kAt), c);
}

// Here the colon ends the directive and the content starts right behind it, so a leading space
// stays in the content. Spans count bytes: U+3000 takes three, which moves the directive from 11
// to 14.
TEST(KeyValueDirective, Recogniser) {
  const std::vector<DirectiveCase> cases{
      {"# varno: lint.rules.a = 1", " lint.rules.a = 1", {12, 18}, {18, 35}},
      {"#varno:x", "x", {11, 17}, {17, 18}},
      {"#  \t varno:", "", {15, 21}, {21, 21}},
      {"#\xE3\x80\x80varno: y", " y", {14, 20}, {20, 22}},  // U+3000 counts as white space
      {"# varno : x", std::nullopt, {}, {}},
      {"#    ", std::nullopt, {}, {}},
      {"#", std::nullopt, {}, {}},
      {"# Varno: x", std::nullopt, {}, {}},
      {"#:varno x", std::nullopt, {}, {}},
  };
  for (const DirectiveCase& c : cases) expect_directive(match_varno_colon_directive(c.comment, kAt), c);
}

TEST(DocumentDirective, OnlyTheGroupsAtTheHeadOfTheDocument) {
  // Blank lines make three groups. The plain comment "# x" is passed over without ending the
  // search, while the directive c, standing after the first item, is not reached.
  const auto doc = parse_text("#:varno a\n\n# x\n#:varno b\n\nk = 1\n\n#:varno c\n");
  ChildIter iter(Root(doc.parsed));
  std::vector<std::string> contents;
  while (const auto directive = next_document_comment_directive(iter)) contents.push_back(directive->content);
  EXPECT_EQ(contents, (std::vector<std::string>{"a", "b"}));

  // Written directly above the first item, a directive is among its leading comments.
  const auto above = parse_text("#:varno a\nk = 1\n");
  // With no blank line between them the comment belongs to the pair, so the iterator over the head
  // of the document finds nothing.
  ChildIter none(Root(above.parsed));
  EXPECT_FALSE(next_document_comment_directive(none));
  const auto leading = Root(above.parsed).first_item_leading_comments();
  ASSERT_EQ(leading.size(), 1u);
  EXPECT_EQ(leading[0].varno_directive()->content, "a");
}

// A byte-order mark opening the file is trivia: the head comments after it are
// found as without it, with offsets counted in the marked text.
TEST(DocumentDirective, FoundAfterALeadingByteOrderMark) {
  const auto doc = parse_text("\xEF\xBB\xBF#:schema ./s.json\n#:varno a\n\nk = 1\n");
  ChildIter comments(Root(doc.parsed));
  std::vector<std::string> texts;
  while (const auto comment = next_head_comment(comments)) texts.emplace_back(comment->source_text());
  EXPECT_EQ(texts, (std::vector<std::string>{"#:schema ./s.json", "#:varno a"}));
  // A fresh iterator, because the loop above has used up the first one.
  ChildIter directives(Root(doc.parsed));
  const auto directive = next_document_comment_directive(directives);
  ASSERT_TRUE(directive);
  EXPECT_EQ(directive->content, "a");
  EXPECT_EQ(directive->directive_span, (text::Span{22, 28}));

  const auto above = parse_text("\xEF\xBB\xBF#:varno a\nk = 1\n");
  const auto leading = Root(above.parsed).first_item_leading_comments();
  ASSERT_EQ(leading.size(), 1u);
  EXPECT_EQ(leading[0].varno_directive()->content, "a");
}

TEST(CommentView, ReadsItsOwnTextAndOffset) {
  const auto doc = parse_text("k = 1 # varno: x\n");
  // No offset is passed in: the view takes it from the tape. The '#' is at 6, so the directive
  // after the space covers 8 to 14.
  const Comment comment(doc.tape(), doc.find_token(SyntaxKind::COMMENT));
  const auto directive = comment.varno_colon_directive();
  ASSERT_TRUE(directive);
  EXPECT_EQ(directive->directive_span, (text::Span{8, 14}));
  EXPECT_FALSE(comment.varno_directive());
  EXPECT_FALSE(comment.schema_directive_url(std::nullopt));
}

// Folds both outcomes into one string for the table: the normalised URL, or the raw text behind a
// "text: " prefix that keeps the two apart. The dereference relies on the text being present
// whenever there is no URL.
std::string url_text(const SchemaDirectiveUrl& found) {
  if (const platform::Url* url = found.parsed_url()) return url->href();
  return "text: " + *found.unusable_text();
}

TEST(SchemaDirective, SpansAndUrls) {
  struct Case {
    const char* comment;
    std::optional<std::string> source_path;
    std::string url;
  };
  const std::vector<Case> cases{
      {"#:schema https://Example.com/a/../s.json", std::nullopt, "https://example.com/s.json"},
      {"#:schema ./schema.json", std::nullopt, "text: ./schema.json"},
      {"#:schema ./schema.json", "/nonexistent-dir/doc.toml", "file:///nonexistent-dir/schema.json"},
      {"#:schema ../up/s.json", "/nonexistent-dir/sub/doc.toml", "file:///nonexistent-dir/up/s.json"},
      {"#:schema my s.json", "/nonexistent-dir/my dir/doc.toml", "file:///nonexistent-dir/my%20dir/my%20s.json"},
      {"#:schema /abs/s.json", "/nonexistent-dir/doc.toml", "file:///abs/s.json"},
      {"#:schema file://./x.json", "/nonexistent-dir/q/doc.toml", "file:///nonexistent-dir/q/x.json"},
      {"#:schema file://../x.json#frag", "/nonexistent-dir/q/doc.toml", "file:///nonexistent-dir/x.json#frag"},
      {"#:schema file://./x.json", std::nullopt, "file://./x.json"},  // "." is then the URL's host
      {"#:schema file:///abs/x.json", "/nonexistent-dir/doc.toml", "file:///abs/x.json"},
      {"#:schema file://./x.json", "doc.toml", "text: file://./x.json"},  // no directory to resolve against
      {"#:schema s.json", "doc.toml", "text: s.json"},
      {"#:schema ", "/nonexistent-dir/doc.toml", "text: "},
  };
  for (const Case& c : cases) {
    // The view borrows the string held in the case, which outlives the call.
    const auto source = c.source_path ? std::optional<std::string_view>(*c.source_path) : std::nullopt;
    const auto found = match_schema_directive(c.comment, kAt, source);
    ASSERT_TRUE(found) << c.comment;
    EXPECT_EQ(url_text(*found), c.url) << c.comment;
  }

  const auto found = match_schema_directive("#:schema  \t https://a/s.json  ", kAt, std::nullopt);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->directive_span, (text::Span{11, 18}));
  // The white space on both sides is left out of the URL span: four characters after the
  // directive's end at 18 put the start at 22, and the 16 bytes of the URL end at 38.
  EXPECT_EQ(found->url_span, (text::Span{22, 38}));
  EXPECT_FALSE(match_schema_directive("#:schema", kAt, std::nullopt));
  EXPECT_FALSE(match_schema_directive("# :schema x", kAt, std::nullopt));
}

TEST(SchemaDirective, RelativePathsAreMadeCanonicalThroughTheFileSystem) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path base = fs::temp_directory_path() / ("varno-schema-url-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "real");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // resolved.
  std::ofstream(base / "real" / "schema.json") << "{}";
  fs::create_directory_symlink(base / "real", base / "link");
  // This document is never created; just its directory is needed to resolve the relative path.
  const std::string document = (base / "link" / "doc.toml").string();

  // The expected path is made canonical as well, since the temporary directory may itself lie
  // behind a symlink.
  const fs::path canonical = fs::canonical(base / "real" / "schema.json");
  const auto found = match_schema_directive("#:schema ./schema.json", 0, document);
  ASSERT_TRUE(found && found->parsed_url());
  EXPECT_EQ(found->parsed_url()->href(), "file://" + canonical.string());

  // A missing file keeps the joined path, the link unresolved.
  const auto missing = match_schema_directive("#:schema ./missing.json", 0, document);
  ASSERT_TRUE(missing && missing->parsed_url());
  EXPECT_EQ(missing->parsed_url()->href(), "file://" + (base / "link" / "missing.json").string());
  fs::remove_all(base);
}

}  // namespace
}  // namespace varno::ast
