#include "config/reading_defaults.hpp"

namespace varno::config {

TextList default_catalog_paths() {
  return {"varno://www.schemastore.org/api/json/catalog.json",
          "https://www.schemastore.org/api/json/catalog.json"};
}

std::optional<TextList> default_files_include() { return TextList{"**/*.toml"}; }

bool default_respect_ignore_files() { return true; }

std::optional<TextList> default_schema_catalog_paths() { return default_catalog_paths(); }

}  // namespace varno::config
