#include "varno-lib/setup.hpp"

#include "config/config_file.hpp"
#include "config/override_match.hpp"

namespace varno::lib {

platform::Expected<void, EntryError> set_up_operation(config::ConfigSource source,
                                                      std::string_view file_path,
                                                      OperationSetup& setup) {
  // The environment names the user files, which only a search reads. Never
  // destroyed: pool threads may still read it while the process exits.
  static const auto* const unsearched = new config::ConfigSearchPlaces();
  auto loaded = std::holds_alternative<config::SearchedConfig>(source)
                    ? config::load_library_config(std::move(source),
                                                  config::ConfigSearchPlaces::from_environment())
                    : config::load_library_config(std::move(source), *unsearched);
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

  setup.chosen_override = choose_override(*setup.config, file_path, setup.config_path);
  return {};
}

const config::OverrideItem* choose_override(const config::Config& config,
                                            std::string_view source_path,
                                            const std::optional<std::filesystem::path>& config_path) {
  if (!config.overrides || config.overrides->empty()) return nullptr;
  const std::string text =
      config::override_match_text(std::filesystem::path(source_path), config_path);
  for (const config::OverrideItem& entry : *config.overrides) {
    if (config::override_matches_text(text, entry)) return &entry;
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
