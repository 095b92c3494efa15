#pragma once
// Turning the caller's options and the document's path into the configuration
// that the library operation reads, through the process-wide cache. The
// configuration is written as TOML text and read back once, when it is made;
// requests then share what was read. Every configuration resolved here has
// `enabled = false` in its `schema` table.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "binding/binding_error.hpp"
#include "binding/config_cache.hpp"
#include "binding/options.hpp"
#include "config/config.hpp"
#include "platform/expected.hpp"

namespace varno::binding {

struct ResolvedConfig {
  std::shared_ptr<const config::Config> config;  // never null
  std::optional<std::string> path;               // the configuration file it belongs to
};

// The text read for `config: false` without an override; it is read once for
// the life of the process and never goes into the cache.
inline constexpr std::string_view kDefaultsText = "[schema]\nenabled = false\n";

// The parent of `file_path` with trailing separators ignored; "." when it has
// none or it is empty.
std::string document_directory(std::string_view file_path);

// The source key ("dir:...", "defaults", "text:...", "file:...:..."), the byte
// 0x1F and the override as compact JSON ("null" when absent); none for
// `config: true`.
std::optional<std::string> config_cache_key(std::string_view file_path,
                                            const std::optional<Options>& options);

// Resolves through `cache`; every failure carries the status "GenericFailure".
platform::Expected<ResolvedConfig, BindingError> resolve_binding_config(
    std::string_view file_path, const std::optional<Options>& options, ConfigCache& cache);

inline platform::Expected<ResolvedConfig, BindingError> resolve_binding_config(
    std::string_view file_path, const std::optional<Options>& options) {
  return resolve_binding_config(file_path, options, config_cache());
}

}  // namespace varno::binding
