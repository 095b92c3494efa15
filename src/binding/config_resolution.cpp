#include "binding/config_resolution.hpp"

#include <filesystem>
#include <fmt/format.h>

#include "binding/text_hash.hpp"
#include "config/config_file.hpp"
#include "config/config_text.hpp"
#include "config/config_toml.hpp"
#include "config/override.hpp"
#include "config/path_text.hpp"
#include "config/toml_document.hpp"

namespace varno::binding {
namespace {

using platform::JsonObject;
using platform::JsonValue;
using platform::unexpected;

constexpr std::string_view kConfigTrueMessage =
    "`config: true` is not meaningful: pass a config string or object, or `false` to use the "
    "defaults";

// {"schema": {"enabled": false}}
JsonValue schema_switched_off() {
  JsonObject schema;
  schema.insert("enabled", JsonValue(false));
  JsonObject root;
  root.insert("schema", JsonValue(std::move(schema)));
  return JsonValue(std::move(root));
}

struct ProducedConfig {
  config::Config config;
  std::optional<std::string> path;
};

// The configuration of the source that `options` name, before the merges.
platform::Expected<ProducedConfig, BindingError> produce_config(
    std::string_view file_path, const std::optional<ConfigOption>& option) {
  if (!option) {
    std::optional<std::filesystem::path> start = config::parent_path(std::string(file_path));
    if (!start || start->empty()) {
      std::error_code failure;
      std::filesystem::path current = std::filesystem::current_path(failure);
      start = failure ? std::nullopt : std::optional(std::move(current));
    }
    auto found = config::find_config(start, config::ConfigSearchPlaces::from_environment());
    if (!found) return unexpected(generic_failure(config::format_config_file_error(found.error())));
    std::optional<std::string> path;
    if (found->path) path = found->path->string();
    return ProducedConfig{std::move(found->config), std::move(path)};
  }
  if (const bool* flag = std::get_if<bool>(&*option)) {
    if (*flag) return unexpected(generic_failure(std::string(kConfigTrueMessage)));
    return ProducedConfig{};
  }
  const bool is_text = std::holds_alternative<std::string>(*option);
  const std::string& text =
      is_text ? std::get<std::string>(*option) : std::get<ConfigFile>(*option).content;
  auto parsed = config::parse_config_text(text);
  if (!parsed) return unexpected(generic_failure(config::format_config_text_error(parsed.error())));
  return ProducedConfig{std::move(*parsed),
                        is_text ? std::string("varno.toml") : std::get<ConfigFile>(*option).path};
}

// The caller's override, then the switch that keeps schema sources off, each
// merged over the configuration's JSON form; then the TOML text.
platform::Expected<std::string, BindingError> write_config(config::Config config,
                                                           const std::optional<Options>& options) {
  if (options && options->override_config) {
    auto merged = config::apply_override_config(std::move(config), options->override_config);
    if (!merged) return unexpected(generic_failure(std::move(merged).error()));
    config = std::move(*merged);
  }
  auto switched = config::apply_override_config(std::move(config), schema_switched_off());
  if (!switched) return unexpected(generic_failure(std::move(switched).error()));
  auto text = config::write_toml_document(config::config_to_toml_table(*switched));
  if (!text) {
    return unexpected(
        generic_failure(fmt::format("failed to serialize the varno config: {}", text.error())));
  }
  return std::move(*text);
}

bool is_stale(const ConfigCacheEntry& entry, const std::string& directory) {
  if (entry.path && entry.file_time && file_modified_time(*entry.path) != entry.file_time) {
    return true;
  }
  return entry.directory_time && file_modified_time(directory) != entry.directory_time;
}

}  // namespace

std::string document_directory(std::string_view file_path) {
  const auto parent = config::parent_path(std::string(file_path));
  if (!parent || parent->empty()) return ".";
  return parent->string();
}

std::optional<std::string> config_cache_key(std::string_view file_path,
                                            const std::optional<Options>& options) {
  const std::optional<ConfigOption> option = options ? options->config : std::nullopt;
  std::string key;
  if (!option) {
    key = "dir:" + document_directory(file_path);
  } else if (const bool* flag = std::get_if<bool>(&*option)) {
    if (*flag) return std::nullopt;
    key = "defaults";
  } else if (const std::string* text = std::get_if<std::string>(&*option)) {
    key = fmt::format("text:{}", text_hash(*text));
  } else {
    const ConfigFile& file = std::get<ConfigFile>(*option);
    key = fmt::format("file:{}:{}", file.path, text_hash(file.content));
  }
  key.push_back('\x1f');
  key += options && options->override_config ? platform::json_text(*options->override_config)
                                              : std::string("null");
  return key;
}

platform::Expected<ResolvedConfig, BindingError> resolve_binding_config(
    std::string_view file_path, const std::optional<Options>& options, ConfigCache& cache) {
  const std::optional<ConfigOption> option = options ? options->config : std::nullopt;
  const bool defaults = option && std::holds_alternative<bool>(*option) && !std::get<bool>(*option);
  if (defaults && !options->override_config) return ResolvedConfig{std::string(kDefaultsText), {}};

  const std::string directory = document_directory(file_path);
  const std::optional<std::string> key = config_cache_key(file_path, options);
  if (key) {
    if (auto entry = cache.find(*key); entry && !is_stale(*entry, directory)) {
      return ResolvedConfig{std::move(entry->text), std::move(entry->path)};
    }
  }

  auto produced = produce_config(file_path, option);
  if (!produced) return unexpected(std::move(produced).error());
  auto text = write_config(std::move(produced->config), options);
  if (!text) return unexpected(std::move(text).error());

  ConfigCacheEntry entry{*text, produced->path, std::nullopt, std::nullopt};
  if (!option) {  // only entries of a file search go stale
    entry.file_time = file_modified_time_if_any(produced->path);
    entry.directory_time = file_modified_time(directory);
  }
  cache.insert(*key, std::move(entry));
  return ResolvedConfig{std::move(*text), std::move(produced->path)};
}

}  // namespace varno::binding
