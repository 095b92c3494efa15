/*
 * Turns a document path and the caller's options into a shared, read-only configuration, reusing a
 * cached one while its recorded file times and search trace still hold. On a miss, produce_config
 * takes the configuration from a search, a given text or the defaults, write_config merges the
 * override and writes TOML, and read_back parses that text into the object that the result and the
 * cache share. An error in a step ends the call before anything is stored, so failures are worked
 * out again on the next call.
 */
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
#include "platform/internal_error.hpp"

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

// What a source gives before the merges. The path stays empty for the defaults and for a search
// that settles on no file.
struct ProducedConfig {
  config::Config config;
  std::optional<std::string> path;
  // For a file search: the found file's time as it was read, and the trace.
  std::optional<FileTime> file_time;
  std::optional<config::ConfigSearchTrace> trace;
};

// The caller's `config` option, if any.
const ConfigOption* given_config(const std::optional<Options>& options) {
  return options && options->config ? &*options->config : nullptr;
}

// The configuration of the source that `option` names, before the merges.
platform::Expected<ProducedConfig, BindingError> produce_config(std::string_view file_path,
                                                                const ConfigOption* option) {
  if (!option) {
    // A bare name such as "a.toml" has no parent directory to start from, so the search begins in
    // the current directory. If that cannot be read either, the search still runs, with no start.
    std::optional<std::filesystem::path> start = config::parent_path(file_path);
    if (!start || start->empty()) {
      std::error_code failure;
      std::filesystem::path current = std::filesystem::current_path(failure);
      start = failure ? std::nullopt : std::optional(std::move(current));
    }
    auto found = config::find_config(start, config::ConfigSearchPlaces::from_environment());
    if (!found) return unexpected(generic_failure(config::format_config_file_error(found.error())));
    std::optional<std::string> path;
    if (found->path) path = found->path->string();
    return ProducedConfig{std::move(found->config), std::move(path), found->modified,
                          std::move(found->trace)};
  }
  if (const bool* flag = std::get_if<bool>(&*option)) {
    if (*flag) return unexpected(generic_failure(std::string(kConfigTrueMessage)));
    // `config: false` gets this far only with an override to merge; without one
    // resolve_binding_config has already answered.
    return ProducedConfig{};
  }
  const bool is_text = std::holds_alternative<std::string>(*option);
  const std::string& text =
      is_text ? std::get<std::string>(*option) : std::get<ConfigFile>(*option).content;
  auto parsed = config::parse_config_text(text);
  if (!parsed) return unexpected(generic_failure(config::format_config_text_error(parsed.error())));
  return ProducedConfig{std::move(*parsed),
                        is_text ? std::string("varno.toml") : std::get<ConfigFile>(*option).path,
                        std::nullopt, std::nullopt};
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
  // Merged last so that it wins: an override of {"schema": {"enabled": true}} still ends with
  // `enabled` false.
  auto switched = config::apply_override_config(std::move(config), schema_switched_off());
  if (!switched) return unexpected(generic_failure(std::move(switched).error()));
  auto text = config::write_toml_document(config::config_to_toml_table(*switched));
  if (!text) {
    return unexpected(
        generic_failure(fmt::format("failed to serialize the varno config: {}", text.error())));
  }
  return std::move(*text);
}

// The written text read back as the library reads a text with its path; it
// fails as the library would, naming the path.
platform::Expected<std::shared_ptr<const config::Config>, BindingError> read_back(
    std::string_view text, const std::optional<std::string>& path) {
  auto config = config::parse_config_text(text);
  if (!config) {
    // The parser's own error is dropped here; the message is built from the path alone, or from
    // "varno.toml" when there is none.
    return unexpected(generic_failure(config::format_config_file_error(
        {config::ConfigFileError::Kind::ParseFailed, path.value_or("varno.toml"), {}})));
  }
  return std::make_shared<const config::Config>(std::move(*config));
}

// Parsed once, on first use, and then shared by every caller. The pointer is never freed, so a
// pool thread can still copy it while the process exits.
const std::shared_ptr<const config::Config>& defaults_config() {
  static const auto* const defaults = [] {
    auto config = read_back(kDefaultsText, std::nullopt);
    if (!config) platform::internal_failure("the default configuration text does not read");
    return new std::shared_ptr<const config::Config>(std::move(*config));
  }();
  return *defaults;
}

// What a configuration read from its text is counted as, per byte of the
// text: its records, lists and strings took 2.4 to 3.6 times the text on
// configurations of 1,000 to 200,000 `overrides` entries, and more where small
// records stand on short lines.
constexpr std::size_t kReadBytesPerTextByte = 8;

// An estimate, not a measurement: a text of 1,000 bytes counts as 8,000, plus the record itself
// and the sizes of its path and trace. The key is left out because the cache adds it.
std::size_t entry_bytes(std::size_t text_size, const ConfigCacheEntry& entry) {
  std::size_t bytes = text_size * kReadBytesPerTextByte + sizeof(ConfigCacheEntry);
  if (entry.path) bytes += entry.path->size();
  if (entry.trace) {
    bytes += entry.trace->start.size() +
             entry.trace->looks.size() * sizeof(config::ConfigSearchTrace::Look);
  }
  return bytes;
}

// Times are compared for equality, not for being later, so a file put back with an older time also
// counts as changed. The trace is checked last, once the recorded times have matched.
bool is_stale(const ConfigCacheEntry& entry, const std::string& directory) {
  if (entry.path && entry.file_time && file_modified_time(*entry.path) != entry.file_time) {
    return true;
  }
  if (entry.directory_time && file_modified_time(directory) != entry.directory_time) return true;
  return entry.trace && !config::config_search_trace_holds(*entry.trace);
}

}  // namespace

std::string document_directory(std::string_view file_path) {
  auto parent = config::parent_path_text(file_path);
  if (!parent || parent->empty()) return ".";
  return std::move(*parent);
}

// For "p/q/a.toml" without options the key is "dir:p/q", the separator and "null", so documents in
// one directory share an entry. The prefixes keep the kinds of source apart, and the override is
// part of the key because the cached configuration already has it merged in.
std::optional<std::string> config_cache_key(std::string_view file_path,
                                            const std::optional<Options>& options) {
  const ConfigOption* option = given_config(options);
  std::string key;
  if (!option) {
    key = "dir:" + document_directory(file_path);
  } else if (const bool* flag = std::get_if<bool>(&*option)) {
    // No key, since this option ends in an error and there is nothing to store.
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
  const ConfigOption* option = given_config(options);
  const bool defaults = option && std::holds_alternative<bool>(*option) && !std::get<bool>(*option);
  // `defaults` implies that `options` holds a value, so it can be dereferenced here. This path
  // touches neither the cache nor the file system.
  if (defaults && !options->override_config) return ResolvedConfig{defaults_config(), {}};

  const std::string directory = document_directory(file_path);
  const std::optional<std::string> key = config_cache_key(file_path, options);
  if (key) {
    // A stale entry is treated as a miss; the insertion below then replaces it under the same key.
    if (const auto entry = cache.find(*key); entry && !is_stale(*entry, directory)) {
      return ResolvedConfig{entry->config, entry->path};
    }
  }

  // Taken before the search, so that a file created while it runs is seen by
  // the next call.
  const std::optional<FileTime> directory_time =
      option ? std::nullopt : file_modified_time(directory);
  auto produced = produce_config(file_path, option);
  if (!produced) return unexpected(std::move(produced).error());
  auto text = write_config(std::move(produced->config), options);
  if (!text) return unexpected(std::move(text).error());
  auto config = read_back(*text, produced->path);
  if (!config) return unexpected(std::move(config).error());

  // Only entries of a file search go stale.
  ConfigCacheEntry entry{*config, produced->path, produced->file_time, directory_time,
                         std::move(produced->trace), 0};
  // Computed once the entry holds its path and trace, since both are counted.
  entry.bytes = entry_bytes(text->size(), entry);
  // The key is empty only for `config: true`, which produce_config has already turned into an
  // error, so it holds a value here.
  cache.insert(*key, std::move(entry));
  // The entry took a copy of the path, which leaves this one free to be moved out.
  return ResolvedConfig{std::move(*config), std::move(produced->path)};
}

}  // namespace varno::binding
