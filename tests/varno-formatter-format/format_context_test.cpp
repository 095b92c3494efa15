/*
 * Tests the writer that layout code prints through: its column counting, indentation, final line
 * ending and trial layouts. Each test builds its own contexts, so no state passes between tests,
 * but within a test the calls build on each other and their order matters. Trial layouts run a
 * callback against the same context, then put its output and state back.
 */
#include "varno-formatter/format/format_context.hpp"

#include <gtest/gtest.h>

namespace varno::format {
namespace {

FormatContext make_context(config::FormatRules rules = {}) {
  return FormatContext(rules, text::TomlVersion::V1_0_0, false);
}

TEST(CurrentColumn, CountsGraphemeClustersAfterTheLastLineFeed) {
  FormatContext context = make_context();
  context.write_str("漢字");
  EXPECT_EQ(context.current_column(), 2u);  // two clusters, not six bytes
  // Pads from column 2 to 5, hence three spaces.
  context.pad_to_column(5);
  EXPECT_EQ(context.output(), "漢字   ");
  context.pad_to_column(3);  // already past: nothing
  EXPECT_EQ(context.current_column(), 5u);

  // The cluster is split over two writes; counting each write by itself would reach column 7
  // instead of 6.
  context.write_str("e");
  context.write_str("\u0301");  // a combining mark joins the cluster before it
  EXPECT_EQ(context.current_column(), 6u);
  context.write_line_ending();
  EXPECT_EQ(context.current_column(), 0u);
  context.write_str("\r\nab");
  EXPECT_EQ(context.current_column(), 2u);
}

TEST(Indentation, DepthTimesWidthInSpacesOrOneTabPerLevel) {
  config::FormatRules rules;
  rules.indent_width = 4;
  FormatContext spaces = make_context(rules);
  spaces.set_indent_depth(3);
  spaces.write_indent();
  EXPECT_EQ(spaces.output(), std::string(12, ' '));

  rules.indent_style = config::IndentStyle::Tab;
  // The width of 4 is still set in these rules but has no effect on tabs: depth 2 gives two.
  FormatContext tabs = make_context(rules);
  tabs.set_indent_depth(2);
  tabs.write_indent();
  EXPECT_EQ(tabs.output(), "\t\t");

  // The skip flag swallows one indentation.
  tabs.set_skip_next_indent();
  tabs.write_indent();
  EXPECT_EQ(tabs.output(), "\t\t");
  EXPECT_FALSE(tabs.skip_next_indent());
}

TEST(Indentation, DepthSaturatesInsteadOfWrapping) {
  FormatContext context = make_context();
  context.raise_indent(200);
  // 200 + 100 is 300, which would wrap to 44 in eight bits.
  context.raise_indent(100);
  EXPECT_EQ(context.indent_depth(), 255);
  // Added to 255 in 32 bits, this would wrap to 254, so the limit has to hold before such a sum
  // can overflow.
  context.raise_indent(0xFFFFFFFFu);
  EXPECT_EQ(context.indent_depth(), 255);
  context.lower_indent(300);
  EXPECT_EQ(context.indent_depth(), 0);
}

TEST(Finish, OneLineEndingAfterTextAndNoneAfterNothing) {
  config::FormatRules rules;
  rules.line_ending = config::LineEnding::Crlf;
  FormatContext empty = make_context(rules);
  EXPECT_EQ(empty.finish(), "");
  FormatContext text = make_context(rules);
  text.write_str("a = 1");
  EXPECT_EQ(text.finish(), "a = 1\r\n");
}

TEST(LayingOutApart, RestoresTheOutputDepthAndFlags) {
  FormatContext context = make_context();
  context.write_str("before ");
  context.set_indent_depth(2);
  context.set_skip_next_indent();
  // The callback starts at column 0 although the line already holds seven characters, and its text
  // is returned instead of joining the output.
  const std::string text = context.lay_out_apart(ApartMode::Measure, [&] {
    EXPECT_TRUE(context.measure_mode());
    EXPECT_EQ(context.current_column(), 0u);
    context.raise_indent(3);
    context.write_indent();  // the skip flag is the caller's
    context.write_indent();
    context.write_str("x");
  });
  EXPECT_EQ(text, std::string(10, ' ') + "x");
  EXPECT_EQ(context.output(), "before ");
  EXPECT_EQ(context.current_column(), 7u);
  EXPECT_EQ(context.indent_depth(), 2);
  EXPECT_TRUE(context.skip_next_indent());
  EXPECT_FALSE(context.measure_mode());
}

TEST(LayingOutApart, AMeasureStopsTakingTextPastItsLimit) {
  FormatContext context = make_context();
  // 2 + 1 + 2 clusters make exactly 5, so a width equal to the limit still fits and is returned.
  const auto fits = context.measure_apart(5, [&] {
    context.write_str("ab");
    context.write_spaces(1);
    context.write_str("e\u0301e\u0301");
  });
  EXPECT_EQ(fits, 5u);

  bool exceeded_inside = false;
  // 3 + 3 passes the limit of 5, so the flag is up before the megabyte of text arrives. The result
  // is then empty, and the flag is down again outside.
  const auto too_wide = context.measure_apart(5, [&] {
    context.write_str("abc");
    context.write_spaces(3);
    exceeded_inside = context.width_exceeded();
    context.write_str(std::string(1 << 20, 'x'));
  });
  EXPECT_FALSE(too_wide);
  EXPECT_TRUE(exceeded_inside);
  EXPECT_FALSE(context.width_exceeded());
  EXPECT_EQ(context.output(), "");
}

}  // namespace
}  // namespace varno::format
