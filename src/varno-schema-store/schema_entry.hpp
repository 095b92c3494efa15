#pragma once
// The schema entries of a store: the configuration's `schemas` items, then the
// catalogs' entries for TOML files, each with the patterns of the documents it
// applies to and, for configured items, its rules and overrides.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.hpp"
#include "platform/file_match_glob.hpp"
#include "platform/url.hpp"
#include "varno-accessor/pattern_accessor.hpp"
#include "varno-schema-store/catalog_loader.hpp"
#include "varno-schema-store/store_error.hpp"
#include "varno-schema-store/store_options.hpp"

namespace varno::schema_store {

using AccessorPattern = std::vector<accessor::PatternAccessor>;

struct DeprecatedOverride {
  AccessorPattern pattern;
  config::SeverityLevel level = config::SeverityLevel::Warn;
  friend bool operator==(const DeprecatedOverride&, const DeprecatedOverride&) = default;
};

// An order imposed on the values at a pattern, or the schema's order switched off.
template <class Order>
struct OrderOverride {
  AccessorPattern pattern;
  bool disabled = false;
  std::optional<Order> order;
  friend bool operator==(const OrderOverride&, const OrderOverride&) = default;
};

struct SchemaOverrides {
  std::vector<DeprecatedOverride> deprecated;
  std::vector<OrderOverride<config::ArrayValuesOrder>> array_values_order;
  std::vector<OrderOverride<config::TableKeysOrder>> table_keys_order;
  friend bool operator==(const SchemaOverrides&, const SchemaOverrides&) = default;
};

struct SchemaEntry {
  platform::Url schema_uri;
  SchemaOverrides overrides;           // empty for catalog entries
  std::vector<std::string> include;    // patterns as written: `include`, or a catalog's `fileMatch`
  std::optional<std::string> name;     // catalog entries only
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> exclude;  // configured items only
  std::optional<AccessorPattern> sub_root;          // set: a sub-schema entry
  std::shared_ptr<const platform::Url> catalog_uri; // the catalog it came from, if any
  std::optional<config::SchemaFormatRules> format_rules;
  std::optional<bool> strict;
  std::optional<config::SeverityLevel> deprecated;
  std::optional<config::TomlVersion> toml_version;  // root-schema items only
  std::optional<config::SchemaLintRules> lint_rules;
  std::vector<platform::FileMatchGlob> include_globs;
  std::vector<platform::FileMatchGlob> exclude_globs;
};

// The patterns, in order; a text without "*" that does not start with "/" may
// stand in any directory ("**/" is put in front); invalid ones are left out.
std::vector<platform::FileMatchGlob> compile_globs(const std::vector<std::string>& texts);

// The entry of one `schemas` item. Its `path` is a URI, or a file path (taken
// from `config_dir` when relative); none when it is neither.
std::optional<SchemaEntry> schema_entry_from_item(const config::SchemaItem& item,
                                                  const std::optional<std::filesystem::path>& config_dir);

// The entries of a catalog whose file patterns name TOML files.
std::vector<SchemaEntry> catalog_schema_entries(const LoadedCatalog& catalog);

// What one configuration gives a store: the directory its relative paths are
// taken from and its schema entries. A catalog that fails to load ends the list
// and is the error.
struct ConfiguredSchemas {
  std::optional<std::filesystem::path> config_dir;
  std::vector<SchemaEntry> entries;
  std::optional<SchemaStoreError> error;
};

ConfiguredSchemas load_configured_schemas(const SchemaSources& sources, const config::Config& config,
                                          const std::optional<std::filesystem::path>& config_path);

// The path made absolute: its canonical form when the file system has one,
// else a relative path under the current directory, else the path as it is.
std::filesystem::path absolute_path(const std::filesystem::path& path);

}  // namespace varno::schema_store
