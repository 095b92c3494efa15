#pragma once
// The format rules that apply to one document: the configuration's rules with
// the matching override merged on top, plus a copy where every unset rule has
// its default filled in, which is what the writers read.

#include <cstdint>
#include <optional>
#include <string>

#include "config/config.hpp"

namespace varno::format {

// Each of the 20 fields comes from the override when the override sets it, and
// from the configured rules otherwise (where it may stay unset).
config::FormatRules merge_format_rules(const std::optional<config::FormatRules>& configured,
                                       const std::optional<config::FormatRules>& override_rules);

// The rules resolved with their defaults, built once per formatting run.
struct FormatSettings {
  // Runs of spaces: writers copy them, width computations use their lengths.
  std::string trailing_comment_space;
  std::string key_value_equals_sign_space;
  // The space run, "=" and the space run again: what stands between a key
  // and its value.
  std::string key_value_equals_sign;
  std::string array_bracket_space;
  std::string array_comma_space;
  std::string inline_table_brace_space;
  std::string inline_table_comma_space;
  // The character written between date and time; none keeps the source's.
  std::optional<char> date_time_delimiter;
  // The width above which arrays and inline tables go onto several lines;
  // none for no limit.
  std::optional<std::uint8_t> line_width;
  config::IndentStyle indent_style = config::IndentStyle::Space;
  bool indent_sub_tables = false;
  bool indent_table_key_value_pairs = false;
  bool trailing_comment_alignment = false;
  bool key_value_equals_sign_alignment = false;
  config::CommentStyle comment_style = config::CommentStyle::Normalize;
  config::LineEnding line_ending = config::LineEnding::Auto;
  config::StringQuoteStyle key_quote_style = config::StringQuoteStyle::Double;
  config::StringQuoteStyle string_quote_style = config::StringQuoteStyle::Double;
  std::uint8_t group_blank_lines_limit = 1;
  std::uint8_t table_blank_lines = 1;
  std::uint8_t indent_width = 2;
};

FormatSettings resolve_format_settings(const config::FormatRules& rules);

}  // namespace varno::format
