#pragma once
// The `[schema]` table and the `[[schemas]]` entries.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/enums.hpp"

namespace varno::config {

using TextList = std::vector<std::string>;

// Switches the ordering that a schema defines for array values.
struct SchemaArrayValuesOrderRule {
  std::optional<bool> enabled;  // true when absent
  bool operator==(const SchemaArrayValuesOrderRule&) const = default;
};

// Switches the ordering that a schema defines for table keys.
struct SchemaTableKeysOrderRule {
  std::optional<bool> enabled;  // true when absent
  bool operator==(const SchemaTableKeysOrderRule&) const = default;
};

struct SchemaFormatRules {
  std::optional<SchemaArrayValuesOrderRule> array_values_order;
  std::optional<SchemaTableKeysOrderRule> table_keys_order;
  bool operator==(const SchemaFormatRules&) const = default;
};

// `[schema]`

struct SchemaCatalog {
  // Catalog paths or URLs, loaded in order after the configured schemas. Readers
  // put `default_catalog_paths()` when the key is absent; only a JSON null leaves
  // it absent.
  std::optional<TextList> paths;
  bool operator==(const SchemaCatalog&) const = default;
};

struct SchemaOverviewFormatOptions {
  std::optional<SchemaFormatRules> rules;
  bool operator==(const SchemaOverviewFormatOptions&) const = default;
};

struct SchemaOverviewLintRules {
  std::optional<SchemaDeprecatedSeverity> deprecated;  // "warn" when absent
  bool operator==(const SchemaOverviewLintRules&) const = default;
};

struct SchemaOverviewLintOptions {
  std::optional<SchemaOverviewLintRules> rules;
  bool operator==(const SchemaOverviewLintOptions&) const = default;
};

struct SchemaOverviewOptions {
  std::optional<bool> enabled;  // true when absent
  std::optional<bool> strict;   // true when absent
  std::optional<SchemaCatalog> catalog;
  std::optional<SchemaOverviewFormatOptions> format;
  std::optional<SchemaOverviewLintOptions> lint;
  bool operator==(const SchemaOverviewOptions&) const = default;
};

// `[[schemas]]`

struct SchemaFormatOptions {
  std::optional<SchemaFormatRules> rules;
  bool operator==(const SchemaFormatOptions&) const = default;
};

struct SchemaLintRules {
  std::optional<SeverityLevel> deprecated;  // "warn" when absent
  bool operator==(const SchemaLintRules&) const = default;
};

struct SchemaLintOptions {
  std::optional<SchemaLintRules> rules;
  bool operator==(const SchemaLintOptions&) const = default;
};

// An order imposed on array values, or the switch of the schema-defined order.
using SchemaOverrideArrayValuesOrderRule = std::variant<ArrayValuesOrder, SchemaArrayValuesOrderRule>;
// An order imposed on table keys, or the switch of the schema-defined order.
using SchemaOverrideTableKeysOrderRule = std::variant<TableKeysOrder, SchemaTableKeysOrderRule>;

struct SchemaOverrideFormatRules {
  std::optional<SchemaOverrideArrayValuesOrderRule> array_values_order;
  std::optional<SchemaOverrideTableKeysOrderRule> table_keys_order;
  bool operator==(const SchemaOverrideFormatRules&) const = default;
};

struct SchemaOverrideFormatOptions {
  std::optional<SchemaOverrideFormatRules> rules;
  bool operator==(const SchemaOverrideFormatOptions&) const = default;
};

struct SchemaOverrideLintRules {
  std::optional<SeverityLevel> deprecated;  // "warn" when absent
  bool operator==(const SchemaOverrideLintRules&) const = default;
};

struct SchemaOverrideLintOptions {
  std::optional<SchemaOverrideLintRules> rules;
  bool operator==(const SchemaOverrideLintOptions&) const = default;
};

// Settings for the values at the accessor patterns of `targets` ("" is the root
// table, "[*]" any array element).
struct SchemaOverrideItem {
  TextList targets;
  std::optional<SchemaOverrideFormatOptions> format;
  std::optional<SchemaOverrideLintOptions> lint;
  bool operator==(const SchemaOverrideItem&) const = default;
};

// A schema for whole documents.
struct RootSchema {
  std::optional<TomlVersion> toml_version;
  std::string path;  // relative paths are taken from the configuration file's directory
  TextList include;
  std::optional<TextList> exclude;
  std::optional<bool> strict;  // the `strict` of `[schema]` when absent
  std::optional<SchemaFormatOptions> format;
  std::optional<SchemaLintOptions> lint;
  std::optional<std::vector<SchemaOverrideItem>> overrides;
  bool operator==(const RootSchema&) const = default;
};

// A schema for the value at the accessor path `root` inside documents.
struct SubSchema {
  std::string root;
  std::string path;
  TextList include;
  std::optional<TextList> exclude;
  std::optional<bool> strict;
  std::optional<SchemaFormatOptions> format;
  std::optional<SchemaLintOptions> lint;
  std::optional<std::vector<SchemaOverrideItem>> overrides;
  bool operator==(const SubSchema&) const = default;
};

// Told apart only by their keys; `RootSchema` is tried first.
using SchemaItem = std::variant<RootSchema, SubSchema>;

}  // namespace varno::config
