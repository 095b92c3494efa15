/*
 * Turns optional rules into the concrete values the writers read, in two steps.
 * `merge_format_rules` lays an override over the configured rules and leaves unset what neither
 * sets; `resolve_format_settings` then fills the gaps with defaults. Merging has to come first,
 * because a resolved value no longer tells whether anyone set it.
 */
#include "varno-formatter/format/settings.hpp"

#include <tuple>

#include "config/config_descriptors.hpp"

namespace varno::format {

// Only presence counts, so an override equal to the default still wins: configured `indent_width`
// 4 with override 2 gives 2, and with the override unset stays 4.
config::FormatRules merge_format_rules(const std::optional<config::FormatRules>& configured,
                                       const std::optional<config::FormatRules>& override_rules) {
  config::FormatRules merged = configured.value_or(config::FormatRules{});
  if (!override_rules) return merged;
  const config::FormatRules& over = *override_rules;
  // The configuration's record table lists the 20 fields once.
  std::apply(
      [&](const auto&... fields) {
        ((over.*fields.member ? void(merged.*fields.member = over.*fields.member) : void()), ...);
      },
      config::RecordTraits<config::FormatRules>::fields);
  return merged;
}

FormatSettings resolve_format_settings(const config::FormatRules& rules) {
  // A width of 0 is a set value and gives an empty string; the fallback serves unset widths alone.
  const auto spaces = [](const std::optional<std::uint8_t>& width, std::uint8_t fallback) {
    return std::string(width.value_or(fallback), ' ');
  };
  FormatSettings settings;
  settings.trailing_comment_space = spaces(rules.trailing_comment_space_width, 2);
  settings.key_value_equals_sign_space = spaces(rules.key_value_equals_sign_space_width, 1);
  // Built from the run resolved just above, so it must come after it: width 1 gives " = ", width 0
  // gives "=".
  settings.key_value_equals_sign =
      settings.key_value_equals_sign_space + "=" + settings.key_value_equals_sign_space;
  settings.array_bracket_space = spaces(rules.array_bracket_space_width, 0);
  settings.array_comma_space = spaces(rules.array_comma_space_width, 1);
  settings.inline_table_brace_space = spaces(rules.inline_table_brace_space_width, 1);
  settings.inline_table_comma_space = spaces(rules.inline_table_comma_space_width, 1);

  // Unset and Preserve differ: unset becomes 'T', while Preserve empties the optional.
  switch (rules.date_time_delimiter.value_or(config::DateTimeDelimiter::T)) {
    case config::DateTimeDelimiter::T: settings.date_time_delimiter = 'T'; break;
    case config::DateTimeDelimiter::Space: settings.date_time_delimiter = ' '; break;
    case config::DateTimeDelimiter::Preserve: settings.date_time_delimiter.reset(); break;
  }
  // Copied without a fallback, since unset itself means no limit.
  settings.line_width = rules.line_width;

  settings.indent_style = rules.indent_style.value_or(config::IndentStyle::Space);
  settings.indent_sub_tables = rules.indent_sub_tables.value_or(false);
  settings.indent_table_key_value_pairs = rules.indent_table_key_value_pairs.value_or(false);
  settings.trailing_comment_alignment = rules.trailing_comment_alignment.value_or(false);
  settings.key_value_equals_sign_alignment = rules.key_value_equals_sign_alignment.value_or(false);
  settings.comment_style = rules.comment_style.value_or(config::CommentStyle::Normalize);
  settings.line_ending = rules.line_ending.value_or(config::LineEnding::Auto);
  settings.string_quote_style = rules.string_quote_style.value_or(config::StringQuoteStyle::Double);
  // An unset key style follows the string style.
  settings.key_quote_style = rules.key_quote_style.value_or(settings.string_quote_style);

  settings.group_blank_lines_limit = rules.group_blank_lines_limit.value_or(1);
  settings.table_blank_lines = rules.table_blank_lines.value_or(1);
  settings.indent_width = rules.indent_width.value_or(2);
  return settings;
}

}  // namespace varno::format
