#pragma once
// The three values that readers put in place of an absent key.

#include <optional>

#include "config/schema_options.hpp"

namespace varno::config {

// The address of the built-in copy of the public schema catalog (the `varno`
// scheme) and the catalog's web address, in this order.
TextList default_catalog_paths();

// `include` of `FilesOptions`: "**/*.toml".
std::optional<TextList> default_files_include();

// `respect-ignore-files` of `FilesOptions`.
bool default_respect_ignore_files();

// `paths` of `SchemaCatalog`: the default catalog paths.
std::optional<TextList> default_schema_catalog_paths();

}  // namespace varno::config
