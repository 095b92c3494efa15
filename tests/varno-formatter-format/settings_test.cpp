/*
 * Checks how optional format rules become the concrete values the formatter works with. Two rule
 * sets are first merged field by field, then resolved so that unset fields take defaults, some of
 * which depend on other fields. The line ending is checked through a format context instead,
 * because it can also depend on the source text.
 */
#include "varno-formatter/format/settings.hpp"

#include <gtest/gtest.h>

#include "varno-formatter/format/format_context.hpp"

namespace varno::format {
namespace {

using config::FormatRules;

TEST(MergeFormatRules, OverrideFieldsReplaceOnlyWhatTheySet) {
  FormatRules configured;
  configured.indent_style = config::IndentStyle::Tab;
  configured.line_width = 80;
  FormatRules override_rules;
  override_rules.indent_width = 4;
  override_rules.line_width = 100;

  const FormatRules merged = merge_format_rules(configured, override_rules);
  // One field for each situation: set only in the configured rules, set only in the override, and
  // set in both, where the override's 100 beats 80.
  EXPECT_EQ(merged.indent_style, config::IndentStyle::Tab);
  EXPECT_EQ(merged.indent_width, 4);
  EXPECT_EQ(merged.line_width, 100);
  // A field set on neither side stays empty after merging; defaults come in only when the rules
  // are resolved.
  EXPECT_FALSE(merged.comment_style);

  // A missing side acts as a rule set with nothing in it, so the other comes back unchanged.
  EXPECT_EQ(merge_format_rules(std::nullopt, override_rules), override_rules);
  EXPECT_EQ(merge_format_rules(configured, std::nullopt), configured);
  EXPECT_EQ(merge_format_rules(std::nullopt, std::nullopt), FormatRules{});
}

TEST(ResolveFormatSettings, UnsetRulesTakeTheirDefaults) {
  const FormatSettings settings = resolve_format_settings(FormatRules{});
  EXPECT_EQ(settings.trailing_comment_space, "  ");
  EXPECT_EQ(settings.key_value_equals_sign_space, " ");
  EXPECT_EQ(settings.array_bracket_space, "");
  EXPECT_EQ(settings.array_comma_space, " ");
  EXPECT_EQ(settings.inline_table_brace_space, " ");
  EXPECT_EQ(settings.inline_table_comma_space, " ");
  EXPECT_EQ(settings.date_time_delimiter, 'T');
  // Has no default number: the width stays empty unless a rule sets it.
  EXPECT_FALSE(settings.line_width);
  EXPECT_EQ(settings.indent_style, config::IndentStyle::Space);
  EXPECT_EQ(settings.indent_width, 2);
  EXPECT_EQ(settings.group_blank_lines_limit, 1);
  EXPECT_EQ(settings.table_blank_lines, 1);
  EXPECT_EQ(settings.string_quote_style, config::StringQuoteStyle::Double);
  EXPECT_EQ(settings.key_quote_style, config::StringQuoteStyle::Double);
}

TEST(ResolveFormatSettings, KeyQuotesFollowAnExplicitStringStyle) {
  FormatRules rules;
  rules.string_quote_style = config::StringQuoteStyle::Single;
  // With no key style of its own, the key takes Single from the string style; once set below, its
  // own style wins.
  EXPECT_EQ(resolve_format_settings(rules).key_quote_style, config::StringQuoteStyle::Single);
  rules.key_quote_style = config::StringQuoteStyle::Preserve;
  EXPECT_EQ(resolve_format_settings(rules).key_quote_style, config::StringQuoteStyle::Preserve);

  rules.date_time_delimiter = config::DateTimeDelimiter::Preserve;
  // Preserve resolves to an empty optional, meaning there is no replacement character, whereas an
  // unset rule gives 'T'.
  EXPECT_FALSE(resolve_format_settings(rules).date_time_delimiter);
  rules.date_time_delimiter = config::DateTimeDelimiter::Space;
  EXPECT_EQ(resolve_format_settings(rules).date_time_delimiter, ' ');
}

TEST(LineEnding, AutoFollowsTheSourceAndExplicitEndingsDoNot) {
  // An unset rule behaves as Auto. The explicit rows pair each ending with a source of the
  // opposite kind, so following the source would fail them.
  const struct {
    std::optional<config::LineEnding> rule;
    bool source_has_crlf;
    std::string_view expected;
  } cases[] = {
      {std::nullopt, false, "\n"},         {std::nullopt, true, "\r\n"},
      {config::LineEnding::Auto, true, "\r\n"}, {config::LineEnding::Lf, true, "\n"},
      {config::LineEnding::Crlf, false, "\r\n"},
  };
  for (const auto& c : cases) {
    FormatRules rules;
    rules.line_ending = c.rule;
    const FormatContext context(rules, text::TomlVersion::V1_0_0, c.source_has_crlf);
    EXPECT_EQ(context.line_ending(), c.expected);
  }
}

}  // namespace
}  // namespace varno::format
