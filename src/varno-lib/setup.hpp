#pragma once
// The steps both library operations begin with: the configuration, the
// request's schema sources, and the `overrides` entry that applies to the
// document; and the TOML version in force.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "config/config.hpp"
#include "config/library_config.hpp"
#include "platform/expected.hpp"
#include "varno-lib/entry_error.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::lib {

struct OperationSetup {
  // Shared with the binding's cache, which may hand the same configuration to
  // other requests at once: never changed.
  std::shared_ptr<const config::Config> config;
  std::optional<std::filesystem::path> config_path;
  // The first `overrides` entry matching the document, if any; points into
  // `*config`, so the setup is never copied.
  const config::OverrideItem* chosen_override = nullptr;

  OperationSetup() = default;
  OperationSetup(const OperationSetup&) = delete;
  OperationSetup& operator=(const OperationSetup&) = delete;
};

// Reads the configuration from `source` and chooses the override entry for
// `file_path` (as the caller gave it). A configuration that cannot be found,
// read or parsed is the configuration error.
platform::Expected<void, EntryError> set_up_operation(config::ConfigSource source,
                                                      std::string_view file_path,
                                                      OperationSetup& setup);

// The first entry, in list order, whose file patterns match the document.
const config::OverrideItem* choose_override(const config::Config& config,
                                            std::string_view source_path,
                                            const std::optional<std::filesystem::path>& config_path);

// What can decide the TOML version, strongest first.
struct TomlVersionSources {
  std::optional<text::TomlVersion> head_directive;     // `toml-version` of the head directive
  std::optional<text::TomlVersion> source_schema;      // the source schema's own version
  std::optional<text::TomlVersion> document_schema;    // `x-varno-toml-version` of its root document
};

// The first version the sources give, else the configuration's, else v1.0.0.
text::TomlVersion toml_version_in_force(const TomlVersionSources& sources,
                                        const config::Config& config);

}  // namespace varno::lib
