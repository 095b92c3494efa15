/*
 * Ties the configuration types to the texts they are read and written under, as template
 * specialisations that hold tables and no logic. An enumeration lists its value texts, a record
 * pairs each key with a pointer to the member that holds it, and a union gives just its name.
 * Nested sections are reached through the member types, so a parent lists only its own keys. A
 * specialisation must be declared before the first use that would instantiate the primary template
 * for its type, so code that reads or writes these types needs this header first.
 */
#pragma once
// The record, enumeration and union tables of the configuration. The order of
// the fields here is the order of the positional (array) form, of the key lists
// in "unknown field" messages and of both written forms.

#include <array>
#include <string_view>
#include <tuple>

#include "config/config.hpp"
#include "config/reading_defaults.hpp"
#include "config/record_descriptor.hpp"

namespace varno::config {

// Enumerations.

template <>
struct EnumTraits<TomlVersion> {
  // Const rather than constexpr, unlike the other tables: the texts come from `toml_version_text`,
  // which keeps the spelling of a version in one place. The array cannot be used in a constant
  // expression.
  static inline const std::array<std::string_view, 3> names = {
      text::toml_version_text(TomlVersion::V1_0_0),
      text::toml_version_text(TomlVersion::V1_1_0_Preview),
      text::toml_version_text(TomlVersion::V1_1_0)};
};
template <>
struct EnumTraits<SeverityLevel> {
  // The array size is written out by hand. One text too many does not compile, but a size raised
  // without a new text leaves an empty string at the end.
  static constexpr std::array<std::string_view, 3> names = {"off", "warn", "error"};
};
// Has no "off", so "warn" is at position 0 and "error" at 1, each one lower than in the
// `SeverityLevel` table. A position from one table must not be used in the other.
template <>
struct EnumTraits<SchemaDeprecatedSeverity> {
  static constexpr std::array<std::string_view, 2> names = {"warn", "error"};
};
template <>
struct EnumTraits<LineEnding> {
  static constexpr std::array<std::string_view, 3> names = {"auto", "lf", "crlf"};
};
template <>
struct EnumTraits<IndentStyle> {
  static constexpr std::array<std::string_view, 2> names = {"space", "tab"};
};
template <>
struct EnumTraits<CommentStyle> {
  static constexpr std::array<std::string_view, 2> names = {"normalize", "preserve"};
};
// Shared by `key_quote_style` and `string_quote_style` of `FormatRules`, so a change to these
// texts affects both settings.
template <>
struct EnumTraits<StringQuoteStyle> {
  static constexpr std::array<std::string_view, 3> names = {"double", "single", "preserve"};
};
template <>
struct EnumTraits<DateTimeDelimiter> {
  // "T" is the letter itself in upper case, while "space" is spelled as a word and is not the
  // blank character.
  static constexpr std::array<std::string_view, 3> names = {"T", "space", "preserve"};
};
template <>
struct EnumTraits<ArrayValuesOrder> {
  static constexpr std::array<std::string_view, 3> names = {"ascending", "descending",
                                                            "version-sort"};
};
// Differs from `ArrayValuesOrder` by "schema", which sits before "version-sort". That puts
// "version-sort" at position 3 here and at 2 there, so the two enumerations are not
// interchangeable by number.
template <>
struct EnumTraits<TableKeysOrder> {
  static constexpr std::array<std::string_view, 4> names = {"ascending", "descending", "schema",
                                                            "version-sort"};
};

// The root and its sections.

template <>
struct RecordTraits<Config> {
  static constexpr std::string_view name = "Config";
  // The keys use hyphens where the members use underscores, so each pair is spelled out rather
  // than derived. Position matters too: in the array form the first element is `toml-version` and
  // the third is `format`, and a key inserted in the middle shifts the meaning of every element
  // after it.
  static constexpr auto fields = std::make_tuple(
      field("toml-version", &Config::toml_version), field("files", &Config::files),
      field("format", &Config::format), field("lint", &Config::lint), field("lsp", &Config::lsp),
      field("schema", &Config::schema), field("schemas", &Config::schemas),
      field("overrides", &Config::overrides), field("extensions", &Config::extensions));
};

template <>
struct RecordTraits<FilesOptions> {
  static constexpr std::string_view name = "FilesOptions";
  // Two of the three keys name a function that supplies their default. `respect_ignore_files` is a
  // plain bool and cannot record that its key was missing, and a missing `include` has to become a
  // pattern list, not an absent option. `exclude` has no default and stays absent.
  static constexpr auto fields = std::make_tuple(
      defaulted_field("include", &FilesOptions::include, &default_files_include),
      field("exclude", &FilesOptions::exclude),
      defaulted_field("respect-ignore-files", &FilesOptions::respect_ignore_files,
                      &default_respect_ignore_files));
};

template <>
struct RecordTraits<FormatOptions> {
  static constexpr std::string_view name = "FormatOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &FormatOptions::rules));
};

template <>
struct RecordTraits<FormatRules> {
  using R = FormatRules;
  static constexpr std::string_view name = "FormatRules";
  // The order is that of the members of `FormatRules` and is not alphabetical: `key-quote-style`
  // follows `key-value-equals-sign-alignment`, and `line-width` is the 18th of 20. Sorting the
  // list would change the array form and the written output. The two `nonzero_field` entries keep
  // the rule that `group_blank_lines_limit` and `line_width` are never 0, so `line-width` ranges
  // from 1 to 255, while a width such as `indent-width` may be 0.
  static constexpr auto fields = std::make_tuple(
      field("array-bracket-space-width", &R::array_bracket_space_width),
      field("array-comma-space-width", &R::array_comma_space_width),
      field("comment-style", &R::comment_style),
      field("date-time-delimiter", &R::date_time_delimiter),
      nonzero_field("group-blank-lines-limit", &R::group_blank_lines_limit),
      field("indent-style", &R::indent_style), field("indent-sub-tables", &R::indent_sub_tables),
      field("indent-table-key-value-pairs", &R::indent_table_key_value_pairs),
      field("indent-width", &R::indent_width),
      field("inline-table-brace-space-width", &R::inline_table_brace_space_width),
      field("inline-table-comma-space-width", &R::inline_table_comma_space_width),
      field("key-value-equals-sign-alignment", &R::key_value_equals_sign_alignment),
      field("key-quote-style", &R::key_quote_style),
      field("string-quote-style", &R::string_quote_style),
      field("trailing-comment-alignment", &R::trailing_comment_alignment),
      field("key-value-equals-sign-space-width", &R::key_value_equals_sign_space_width),
      field("line-ending", &R::line_ending), nonzero_field("line-width", &R::line_width),
      field("table-blank-lines", &R::table_blank_lines),
      field("trailing-comment-space-width", &R::trailing_comment_space_width));
};

template <>
struct RecordTraits<LintOptions> {
  static constexpr std::string_view name = "LintOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &LintOptions::rules));
};

template <>
struct RecordTraits<LintRules> {
  static constexpr std::string_view name = "LintRules";
  // These three members share the type `SeverityLevel`, so swapping two member pointers would
  // still compile and would silently apply one rule's level to another.
  static constexpr auto fields =
      std::make_tuple(field("key-empty", &LintRules::key_empty),
                      field("dotted-keys-out-of-order", &LintRules::dotted_keys_out_of_order),
                      field("tables-out-of-order", &LintRules::tables_out_of_order));
};

template <>
struct RecordTraits<OverrideItem> {
  static constexpr std::string_view name = "OverrideItem";
  // `files` is a plain member, while `format` and `lint` are optional: an override has a file
  // selection in any case, and may leave either group of settings out.
  static constexpr auto fields =
      std::make_tuple(field("files", &OverrideItem::files), field("format", &OverrideItem::format),
                      field("lint", &OverrideItem::lint));
};

template <>
struct RecordTraits<OverrideFilesOptions> {
  static constexpr std::string_view name = "OverrideFilesOptions";
  // `include` has no default function here, unlike in `FilesOptions`, and its member is a plain
  // list, so there is no absent state to tell apart from an empty list.
  static constexpr auto fields = std::make_tuple(field("include", &OverrideFilesOptions::include),
                                                 field("exclude", &OverrideFilesOptions::exclude));
};

template <>
struct RecordTraits<OverrideFormatOptions> {
  static constexpr std::string_view name = "OverrideFormatOptions";
  // `enabled` comes first, so `rules` is the second element of the array form here but the first
  // in `FormatOptions`. The two records do not share a positional layout.
  static constexpr auto fields = std::make_tuple(field("enabled", &OverrideFormatOptions::enabled),
                                                 field("rules", &OverrideFormatOptions::rules));
};

template <>
struct RecordTraits<OverrideLintOptions> {
  static constexpr std::string_view name = "OverrideLintOptions";
  // Laid out like `OverrideFormatOptions`, but `rules` points at lint rules.
  static constexpr auto fields = std::make_tuple(field("enabled", &OverrideLintOptions::enabled),
                                                 field("rules", &OverrideLintOptions::rules));
};

// `[schema]`

template <>
struct RecordTraits<SchemaOverviewOptions> {
  using R = SchemaOverviewOptions;
  static constexpr std::string_view name = "SchemaOverviewOptions";
  static constexpr auto fields =
      std::make_tuple(field("enabled", &R::enabled), field("strict", &R::strict),
                      field("catalog", &R::catalog), field("format", &R::format),
                      field("lint", &R::lint));
};

template <>
struct RecordTraits<SchemaCatalog> {
  static constexpr std::string_view name = "SchemaCatalog";
  // The only key in the schema tables with a default function: a catalog section that leaves out
  // `paths` gets the default paths.
  static constexpr auto fields = std::make_tuple(
      defaulted_field("paths", &SchemaCatalog::paths, &default_schema_catalog_paths));
};

template <>
struct RecordTraits<SchemaOverviewFormatOptions> {
  static constexpr std::string_view name = "SchemaOverviewFormatOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &SchemaOverviewFormatOptions::rules));
};

template <>
struct RecordTraits<SchemaOverviewLintOptions> {
  static constexpr std::string_view name = "SchemaOverviewLintOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &SchemaOverviewLintOptions::rules));
};

template <>
struct RecordTraits<SchemaOverviewLintRules> {
  static constexpr std::string_view name = "SchemaOverviewLintRules";
  static constexpr auto fields =
      std::make_tuple(field("deprecated", &SchemaOverviewLintRules::deprecated));
};

template <>
struct RecordTraits<SchemaFormatRules> {
  static constexpr std::string_view name = "SchemaFormatRules";
  // The key texts are repeated in `SchemaOverrideFormatRules`, so a renamed key has to be changed
  // in both tables.
  static constexpr auto fields =
      std::make_tuple(field("array-values-order", &SchemaFormatRules::array_values_order),
                      field("table-keys-order", &SchemaFormatRules::table_keys_order));
};

template <>
struct RecordTraits<SchemaArrayValuesOrderRule> {
  static constexpr std::string_view name = "SchemaArrayValuesOrderRule";
  // The rule has a single switch and no order of its own. The texts for the orders belong to the
  // `ArrayValuesOrder` enumeration.
  static constexpr auto fields = std::make_tuple(field("enabled", &SchemaArrayValuesOrderRule::enabled));
};

template <>
struct RecordTraits<SchemaTableKeysOrderRule> {
  static constexpr std::string_view name = "SchemaTableKeysOrderRule";
  static constexpr auto fields = std::make_tuple(field("enabled", &SchemaTableKeysOrderRule::enabled));
};

// `[[schemas]]`

template <>
struct UnionTraits<SchemaItem> {
  // A union has no key table of its own. The keys belong to the records it can hold, each of which
  // has its own table.
  static constexpr std::string_view name = "SchemaItem";
};

template <>
struct RecordTraits<RootSchema> {
  using R = RootSchema;
  static constexpr std::string_view name = "RootSchema";
  // Apart from the first key, this list matches that of `SubSchema`, so `toml-version` is the one
  // key that belongs to this record alone.
  static constexpr auto fields = std::make_tuple(
      field("toml-version", &R::toml_version), field("path", &R::path),
      field("include", &R::include), field("exclude", &R::exclude), field("strict", &R::strict),
      field("format", &R::format), field("lint", &R::lint), field("overrides", &R::overrides));
};

template <>
struct RecordTraits<SubSchema> {
  using R = SubSchema;
  static constexpr std::string_view name = "SubSchema";
  // `root` is the one key that `RootSchema` lacks. The other seven stand at the same positions in
  // both, for example `path` second and `overrides` eighth, so in the array form only the first
  // element differs in meaning. A key added to one list alone would break that match.
  static constexpr auto fields = std::make_tuple(
      field("root", &R::root), field("path", &R::path), field("include", &R::include),
      field("exclude", &R::exclude), field("strict", &R::strict), field("format", &R::format),
      field("lint", &R::lint), field("overrides", &R::overrides));
};

template <>
struct RecordTraits<SchemaFormatOptions> {
  static constexpr std::string_view name = "SchemaFormatOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &SchemaFormatOptions::rules));
};

template <>
struct RecordTraits<SchemaLintOptions> {
  static constexpr std::string_view name = "SchemaLintOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &SchemaLintOptions::rules));
};

template <>
struct RecordTraits<SchemaLintRules> {
  static constexpr std::string_view name = "SchemaLintRules";
  static constexpr auto fields = std::make_tuple(field("deprecated", &SchemaLintRules::deprecated));
};

template <>
struct RecordTraits<SchemaOverrideItem> {
  static constexpr std::string_view name = "SchemaOverrideItem";
  // `targets` leads the list, as `files` does in `OverrideItem`: what the entry applies to comes
  // before the settings it changes.
  static constexpr auto fields = std::make_tuple(field("targets", &SchemaOverrideItem::targets),
                                                 field("format", &SchemaOverrideItem::format),
                                                 field("lint", &SchemaOverrideItem::lint));
};

template <>
struct RecordTraits<SchemaOverrideFormatOptions> {
  static constexpr std::string_view name = "SchemaOverrideFormatOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &SchemaOverrideFormatOptions::rules));
};

template <>
struct RecordTraits<SchemaOverrideFormatRules> {
  static constexpr std::string_view name = "SchemaOverrideFormatRules";
  // Same keys and order as `SchemaFormatRules`, but the pointers lead to this record's own
  // members, so the values are read by the types declared there.
  static constexpr auto fields =
      std::make_tuple(field("array-values-order", &SchemaOverrideFormatRules::array_values_order),
                      field("table-keys-order", &SchemaOverrideFormatRules::table_keys_order));
};

// Described as a union, whereas `SchemaArrayValuesOrderRule` is a record with one key. The two
// need different traits although they appear under the same key text.
template <>
struct UnionTraits<SchemaOverrideArrayValuesOrderRule> {
  static constexpr std::string_view name = "SchemaOverrideArrayValuesOrderRule";
};

template <>
struct UnionTraits<SchemaOverrideTableKeysOrderRule> {
  static constexpr std::string_view name = "SchemaOverrideTableKeysOrderRule";
};

template <>
struct RecordTraits<SchemaOverrideLintOptions> {
  static constexpr std::string_view name = "SchemaOverrideLintOptions";
  static constexpr auto fields = std::make_tuple(field("rules", &SchemaOverrideLintOptions::rules));
};

template <>
struct RecordTraits<SchemaOverrideLintRules> {
  static constexpr std::string_view name = "SchemaOverrideLintRules";
  // `deprecated` also appears in `SchemaLintRules` and `SchemaOverviewLintRules`; each table binds
  // it to a separate member.
  static constexpr auto fields =
      std::make_tuple(field("deprecated", &SchemaOverrideLintRules::deprecated));
};

}  // namespace varno::config

#include "config/extension_descriptors.hpp"
