/*
 * Makes the values that readers use for absent keys; the two catalog entries share one host and
 * path and differ only in their scheme.
 */
#include "config/reading_defaults.hpp"

#include "platform/builtin_hosts.hpp"

namespace varno::config {

TextList default_catalog_paths() {
  const std::string address = std::string(platform::kCatalogMainHost) + "/api/json/catalog.json";
  return {"varno://" + address, "https://" + address};
}

std::optional<TextList> default_files_include() { return TextList{"**/*.toml"}; }

bool default_respect_ignore_files() { return true; }

std::optional<TextList> default_schema_catalog_paths() { return default_catalog_paths(); }

}  // namespace varno::config
