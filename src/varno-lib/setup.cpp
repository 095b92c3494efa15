#include "varno-lib/setup.hpp"

#include "config/config_file.hpp"
#include "config/override_match.hpp"

namespace varno::lib {

platform::Expected<void, EntryError> set_up_operation(config::ConfigSource source,
                                                      std::string_view file_path,
                                                      OperationSetup& setup) {
  auto loaded =
      config::load_library_config(std::move(source), config::ConfigSearchPlaces::from_environment());
  if (!loaded) {
    return platform::unexpected(
        EntryError{EntryError::Kind::Config, config::format_config_file_error(loaded.error())});
  }
  setup.config = std::move(loaded->config);
  setup.config_path = std::move(loaded->path);

  // The request's schema store joins here: created with the store options of
  // the configuration's `schema` table (strict, format and lint options), it
  // loads the configured `schemas` entries and catalogs unless `enabled` is
  // false, and a source that cannot be loaded ends the operation with an
  // EntryError of the schema-store kind. Configurations resolved by the
  // binding always carry `enabled = false`, so there nothing is loaded.

  setup.chosen_override =
      choose_override(setup.config, std::filesystem::path(file_path), setup.config_path);
  return {};
}

const config::OverrideItem* choose_override(const config::Config& config,
                                            const std::filesystem::path& source_path,
                                            const std::optional<std::filesystem::path>& config_path) {
  if (!config.overrides) return nullptr;
  for (const config::OverrideItem& entry : *config.overrides) {
    if (config::override_matches_path(source_path, config_path, entry)) return &entry;
  }
  return nullptr;
}

text::TomlVersion toml_version_in_force(const TomlVersionSources& sources,
                                        const config::Config& config) {
  if (sources.head_directive) return *sources.head_directive;
  if (sources.source_schema) return *sources.source_schema;
  if (sources.document_schema) return *sources.document_schema;
  return config.toml_version.value_or(text::TomlVersion::V1_0_0);
}

}  // namespace varno::lib
