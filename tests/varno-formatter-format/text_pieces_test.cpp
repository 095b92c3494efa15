// The text-level pieces: quote conversion, the date-time delimiter, widths and
// the normalisation of one comment.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/alignment_width.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/date_time.hpp"
#include "varno-formatter/format/string.hpp"
#include "format_check.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::format {
namespace {

TEST(RequoteString, ConvertsOnlyWhatCannotChangeTheText) {
  const struct {
    std::string_view token;
    char quote;
    std::string_view expected;
  } cases[] = {
      {"'plain'", '"', "\"plain\""},
      {"''", '"', "\"\""},
      {"'has \"double\"'", '"', "'has \"double\"'"},
      {"'C:\\path'", '"', "'C:\\path'"},  // a literal backslash never becomes an escape
      {"\"plain\"", '\'', "'plain'"},
      {"\"tab\\tescape\"", '\'', "\"tab\\tescape\""},
      {"\"it's\"", '\'', "\"it's\""},
      {"\"漢字\"", '\'', "'漢字'"},
  };
  for (const auto& c : cases) EXPECT_EQ(requote_string(c.token, c.quote), c.expected) << c.token;
}

// Containers whose source reads as their one-line layout are copied; one
// spread over lines past its opening bracket is laid out anew, and a value
// too long for its tape entry's size is read through the tape's side table.
TEST(OneLineSource, CopiesOnlyContainersThatReadAsTheirLayout) {
  std::string long_array = "a = [0";
  for (int i = 1; i < 3000; ++i) long_array += ", " + std::to_string(i);
  long_array += "]\n";
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {long_array, long_array},
      {"a = [1, 2,\n  3]\n", "a = [1, 2, 3]\n"},
      {"a = [1, [2,\n  3]]\n", "a = [1, [2, 3]]\n"},
      {"a = {x = 1, y = [1,\n2]}\n", "a = { x = 1, y = [1, 2] }\n"},
      {"x = 1\na = [1, 2] # c\n", "x = 1\na = [1, 2]  # c\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::format_text(c.text, {}, text::TomlVersion::V1_0_0), c.expected) << c.text.substr(0, 40);
  }
}

TEST(ReplaceDateTimeDelimiter, ReplacesTheEleventhCharacter) {
  EXPECT_EQ(replace_date_time_delimiter("1979-05-27 07:32:00Z", 'T'), "1979-05-27T07:32:00Z");
  EXPECT_EQ(replace_date_time_delimiter("1979-05-27t07:32:00", 'T'), "1979-05-27T07:32:00");
  EXPECT_EQ(replace_date_time_delimiter("1979-05-27T07:32:00.5-07:00", ' '), "1979-05-27 07:32:00.5-07:00");
}

TEST(AlignmentWidth, WidestLineInGraphemeClusters) {
  EXPECT_EQ(alignment_width("abc"), 3u);
  EXPECT_EQ(alignment_width("ab\nabcd\r\nx"), 4u);  // the carriage return ending a line is not counted
  EXPECT_EQ(alignment_width("漢字\ne\u0301"), 2u);
  EXPECT_EQ(alignment_width("👩‍👩‍👧"), 1u);  // one emoji sequence, one cluster
}

// `comment` laid out alone under the comment style.
std::string formatted_comment(std::string_view comment, bool collapse,
                              config::CommentStyle style = config::CommentStyle::Normalize) {
  const auto text = std::make_unique<std::string>(comment);
  const parser::Parsed parsed = parser::parse(*text);
  EXPECT_TRUE(parsed.errors.empty()) << comment;
  for (std::uint32_t i = 0; i < parsed.tape.size(); ++i) {
    if (const auto view = ast::cast<ast::Comment>(parsed.tape, i)) {
      config::FormatRules rules;
      rules.comment_style = style;
      FormatContext context(rules, text::TomlVersion::V1_0_0, false);
      format_comment(context, *view, collapse);
      return context.output();
    }
  }
  ADD_FAILURE() << "no comment in " << comment;
  return {};
}

TEST(FormatComment, NormalizesTheSpaceAfterTheMarker) {
  const struct {
    std::string_view comment;
    bool collapse;
    std::string_view expected;
  } cases[] = {
      {"#comment", true, "# comment"},
      {"#", true, "#"},
      {"#    ", true, "#"},
      {"#    x", true, "# x"},
      {"#    x", false, "#    x"},
      {"#\tx", false, "# x"},
      {"##heading", true, "## heading"},
      {"###", true, "###"},
      {"#!", true, "#!"},
      {"#!cmd", true, "#! cmd"},
      {"#! \t cmd  ", true, "#! cmd"},
      {"#:schema   ./a.json  ", true, "#:schema ./a.json"},
      {"#:schema", true, "# :schema"},
      {"#:varno   toml-version='v1.1.0'", true, "#:varno toml-version = \"v1.1.0\""},
      {"#:varno ", true, "#:varno "},
      {"#  varno: lint.rules.key-empty.disabled=true", true, "# varno: lint.rules.key-empty.disabled = true"},
      {"#varno:  = broken  ", true, "# varno: = broken"},
      {"#:varno \x0b a = 1", true, "#:varno \x0b a = 1"},  // content that does not parse keeps its form feed
      {"#:varno a = 1 #:varno b=2", true, "#:varno a = 1  #:varno b=2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatted_comment(c.comment, c.collapse), c.expected) << c.comment;
  }
}

TEST(FormatComment, PreserveWritesEveryCommentAsItStands) {
  for (const std::string_view comment : {"#comment  ", "#:varno  a='x'", "#  varno:x=1", "#:schema  x "}) {
    EXPECT_EQ(formatted_comment(comment, true, config::CommentStyle::Preserve), comment);
  }
}

TEST(FormatComment, DirectivesNestedInDirectivesAreLaidOutOnce) {
  // Each marker would otherwise lay out the rest of the line again, once per
  // marker, deep enough to overflow the stack.
  std::string nested;
  for (int i = 0; i < 20000; ++i) nested += "#:varno a=1 ";
  const std::string formatted = formatted_comment(nested, true);
  // The first content is laid out; the comment in it stands as written.
  EXPECT_TRUE(formatted == "#:varno a = 1  " + nested.substr(12)) << formatted.substr(0, 60);
}

}  // namespace
}  // namespace varno::format
