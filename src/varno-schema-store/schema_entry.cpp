/*
 * Builds the list of schema entries that a configuration gives a store. load_configured_schemas
 * leads: it settles the base directory first, because relative schema paths are taken from it,
 * then turns the configured items into entries and appends those of the catalogs. Both kinds get
 * their patterns compiled by compile_globs. Items and patterns that cannot be read are dropped
 * without an error, while a catalog that fails ends the work with an error beside the entries
 * gathered so far.
 */
#include "varno-schema-store/schema_entry.hpp"

#include <system_error>
#include <type_traits>
#include <variant>

#include "config/config_file.hpp"
#include "config/reading_defaults.hpp"

namespace varno::schema_store {
namespace {

namespace fs = std::filesystem;

// Text that parses as a URI is taken as one before it is considered as a path. With the directory
// `/work`, `s/a.json` becomes `/work/s/a.json`, while `/etc/a.json` stays as it is, since joining
// an absolute path replaces the directory.
std::optional<platform::Url> schema_uri_of(const std::string& path, const std::optional<fs::path>& config_dir) {
  if (auto uri = platform::Url::parse(path)) return std::move(*uri);
  const fs::path file = config_dir ? *config_dir / fs::path(path) : fs::path(path);
  return platform::Url::from_file_path(file.native());
}

// One override per parsed target, of an order rule given by name or as a switch.
template <class Order, class Rule>
void add_order_overrides(std::vector<OrderOverride<Order>>& list, const std::vector<AccessorPattern>& targets,
                         const Rule& rule) {
  for (const auto& pattern : targets) {
    if (const auto* order = std::get_if<Order>(&rule)) {
      list.push_back({pattern, false, *order});
    } else {
      const auto& toggle = std::get<1>(rule);
      // Only an explicit false disables the order. Any other switch still adds an override, with
      // neither a flag nor an order, which can be the best match for a path.
      list.push_back({pattern, toggle.enabled == false, std::nullopt});
    }
  }
}

SchemaOverrides overrides_of(const std::optional<std::vector<config::SchemaOverrideItem>>& items) {
  SchemaOverrides overrides;
  if (!items) return overrides;
  for (const auto& item : *items) {
    std::vector<AccessorPattern> targets;
    for (const auto& target : item.targets) {
      // A target that does not parse is left out while the item's other targets still apply.
      if (auto pattern = accessor::parse_pattern_accessor(target)) targets.push_back(std::move(*pattern));
    }
    if (item.lint && item.lint->rules && item.lint->rules->deprecated) {
      for (const auto& pattern : targets) overrides.deprecated.push_back({pattern, *item.lint->rules->deprecated});
    }
    if (item.format && item.format->rules) {
      const auto& rules = *item.format->rules;
      if (rules.array_values_order) add_order_overrides(overrides.array_values_order, targets, *rules.array_values_order);
      if (rules.table_keys_order) add_order_overrides(overrides.table_keys_order, targets, *rules.table_keys_order);
    }
  }
  return overrides;
}

}  // namespace

std::vector<platform::FileMatchGlob> compile_globs(const std::vector<std::string>& texts) {
  std::vector<platform::FileMatchGlob> globs;
  for (const auto& text : texts) {
    const bool anywhere = text.find('*') == std::string::npos && !text.starts_with('/');
    if (auto glob = platform::FileMatchGlob::compile(anywhere ? "**/" + text : text)) globs.push_back(std::move(*glob));
  }
  return globs;
}

std::optional<SchemaEntry> schema_entry_from_item(const config::SchemaItem& item,
                                                  const std::optional<fs::path>& config_dir) {
  return std::visit(
      [&](const auto& schema) -> std::optional<SchemaEntry> {
        auto uri = schema_uri_of(schema.path, config_dir);
        if (!uri) return std::nullopt;
        SchemaEntry entry{std::move(*uri), overrides_of(schema.overrides), schema.include};
        entry.exclude = schema.exclude;
        // Chosen at compile time, so that `root` and `toml_version` need to exist only in the item
        // type that uses them.
        if constexpr (std::is_same_v<std::decay_t<decltype(schema)>, config::SubSchema>) {
          entry.sub_root = accessor::parse_pattern_accessor(schema.root);
        } else {
          entry.toml_version = schema.toml_version;
        }
        if (schema.format) entry.format_rules = schema.format->rules;
        entry.strict = schema.strict;
        if (schema.lint) {
          entry.lint_rules = schema.lint->rules;
          if (schema.lint->rules) entry.deprecated = schema.lint->rules->deprecated;
        }
        entry.include_globs = compile_globs(entry.include);
        if (entry.exclude) entry.exclude_globs = compile_globs(*entry.exclude);
        return entry;
      },
      item);
}

std::vector<SchemaEntry> catalog_schema_entries(const LoadedCatalog& catalog) {
  std::vector<SchemaEntry> entries;
  for (const auto& schema : catalog.schemas) {
    bool toml = false;
    // One pattern ending in `.toml` is enough, and then all of the schema's patterns are kept,
    // `a.json` beside `a.toml` included.
    for (const auto& pattern : schema.file_match) toml = toml || pattern.ends_with(".toml");
    if (!toml) continue;
    SchemaEntry entry{schema.url, {}, schema.file_match};
    entry.name = schema.name;
    entry.description = schema.description;
    entry.catalog_uri = catalog.uri;
    entry.include_globs = compile_globs(entry.include);
    entries.push_back(std::move(entry));
  }
  return entries;
}

ConfiguredSchemas load_configured_schemas(const SchemaSources& sources, const config::Config& config,
                                          const std::optional<fs::path>& config_path) {
  ConfiguredSchemas out;
  const config::SchemaOverviewOptions schema = config.schema.value_or(config::SchemaOverviewOptions{});
  // Switched off, the store holds no entries, and only entries read the
  // configuration's directory: it is not worked out (a getcwd per call).
  if (schema.enabled == false) return out;
  if (config_path) {
    if (auto directory = config::config_base_dir(*config_path)) out.config_dir = absolute_path(*directory);
  }

  if (config.schemas) {
    for (const auto& item : *config.schemas) {
      if (auto entry = schema_entry_from_item(item, out.config_dir)) out.entries.push_back(std::move(*entry));
    }
  }
  std::vector<std::string> paths;
  // Default catalogs stand in only when the setting is missing altogether; a catalog setting
  // without paths loads none.
  if (!schema.catalog) {
    paths = config::default_catalog_paths();
  } else if (schema.catalog->paths) {
    paths = *schema.catalog->paths;
  }
  // Every catalog is loaded, then their entries are taken in path order up to
  // the first that failed.
  std::vector<platform::Expected<std::optional<LoadedCatalog>, SchemaStoreError>> catalogs;
  catalogs.reserve(paths.size());
  for (const auto& path : paths) catalogs.push_back(load_catalog(sources, path, out.config_dir));
  for (auto& catalog : catalogs) {
    if (!catalog) {
      // If the second of three catalogs fails, the entries of the first are returned and those of
      // the third are not, though it was loaded.
      out.error = std::move(catalog).error();
      return out;
    }
    if (!*catalog) continue;
    for (auto& entry : catalog_schema_entries(**catalog)) out.entries.push_back(std::move(entry));
  }
  return out;
}

fs::path absolute_path(const fs::path& path) {
  std::error_code error;
  // The canonical form needs the path to exist, so a missing file falls through to the steps
  // below, where a relative path is joined to the current directory without resolving `..` or
  // links.
  if (auto canonical = fs::canonical(path, error); !error) return canonical;
  if (!path.empty() && path.is_absolute()) return path;
  const fs::path current = fs::current_path(error);
  if (error) return path;
  return path.empty() ? current : current / path;
}

}  // namespace varno::schema_store
