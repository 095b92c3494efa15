#pragma once
// The configuration model: one tree of plain records rooted in `Config`. Options
// are held as absent rather than defaulted; their users apply the defaults. Field
// order, keys, and every rule of reading and writing are in the record tables of
// config_descriptors.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/enums.hpp"
#include "config/extensions.hpp"
#include "config/lsp_options.hpp"
#include "config/schema_options.hpp"

namespace varno::config {

struct FilesOptions {
  std::optional<TextList> include;  // readers put "**/*.toml"; only a JSON null leaves it absent
  std::optional<TextList> exclude;
  bool respect_ignore_files = true;
  bool operator==(const FilesOptions&) const = default;
};

// The layout rules of the formatter. Widths are unsigned 8-bit counts;
// `group_blank_lines_limit` and `line_width` are never 0.
struct FormatRules {
  std::optional<std::uint8_t> array_bracket_space_width;
  std::optional<std::uint8_t> array_comma_space_width;
  std::optional<CommentStyle> comment_style;
  std::optional<DateTimeDelimiter> date_time_delimiter;
  std::optional<std::uint8_t> group_blank_lines_limit;
  std::optional<IndentStyle> indent_style;
  std::optional<bool> indent_sub_tables;
  std::optional<bool> indent_table_key_value_pairs;
  std::optional<std::uint8_t> indent_width;
  std::optional<std::uint8_t> inline_table_brace_space_width;
  std::optional<std::uint8_t> inline_table_comma_space_width;
  std::optional<bool> key_value_equals_sign_alignment;
  std::optional<StringQuoteStyle> key_quote_style;
  std::optional<StringQuoteStyle> string_quote_style;
  std::optional<bool> trailing_comment_alignment;
  std::optional<std::uint8_t> key_value_equals_sign_space_width;
  std::optional<LineEnding> line_ending;
  std::optional<std::uint8_t> line_width;
  std::optional<std::uint8_t> table_blank_lines;
  std::optional<std::uint8_t> trailing_comment_space_width;
  bool operator==(const FormatRules&) const = default;
};

struct FormatOptions {
  std::optional<FormatRules> rules;
  bool operator==(const FormatOptions&) const = default;
};

// Each level is "warn" when absent.
struct LintRules {
  std::optional<SeverityLevel> key_empty;
  std::optional<SeverityLevel> dotted_keys_out_of_order;
  std::optional<SeverityLevel> tables_out_of_order;
  bool operator==(const LintRules&) const = default;
};

struct LintOptions {
  std::optional<LintRules> rules;
  bool operator==(const LintOptions&) const = default;
};

struct OverrideFilesOptions {
  TextList include;
  std::optional<TextList> exclude;
  bool operator==(const OverrideFilesOptions&) const = default;
};

struct OverrideFormatOptions {
  std::optional<bool> enabled;  // false switches formatting off for the matched files
  std::optional<FormatRules> rules;
  bool operator==(const OverrideFormatOptions&) const = default;
};

struct OverrideLintOptions {
  std::optional<bool> enabled;  // false switches linting off for the matched files
  std::optional<LintRules> rules;
  bool operator==(const OverrideLintOptions&) const = default;
};

// Settings that replace the configured ones for the files it matches; the first
// matching entry applies (override_match.hpp).
struct OverrideItem {
  OverrideFilesOptions files;
  std::optional<OverrideFormatOptions> format;
  std::optional<OverrideLintOptions> lint;
  bool operator==(const OverrideItem&) const = default;
};

// The default `Config` has every option absent: what the file search yields when
// no configuration file is found.
struct Config {
  std::optional<TomlVersion> toml_version;
  std::optional<FilesOptions> files;
  std::optional<FormatOptions> format;
  std::optional<LintOptions> lint;
  std::optional<LspOptions> lsp;
  std::optional<SchemaOverviewOptions> schema;
  std::optional<std::vector<SchemaItem>> schemas;
  std::optional<std::vector<OverrideItem>> overrides;
  std::optional<Extensions> extensions;
  bool operator==(const Config&) const = default;
};

}  // namespace varno::config
