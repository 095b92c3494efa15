#pragma once
// Loading the catalogs a configuration names. A `varno` address is served from
// the built-in texts, a file from the disk, and a web address passes the trust
// policy before the cache and the client are asked.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/expected.hpp"
#include "platform/url.hpp"
#include "varno-schema-store/catalog_document.hpp"
#include "varno-schema-store/store_error.hpp"
#include "varno-schema-store/store_options.hpp"

namespace varno::schema_store {

struct LoadedCatalog {
  // Shared by every schema entry registered from the catalog.
  std::shared_ptr<const platform::Url> uri;
  std::vector<JsonCatalogSchema> schemas;
};

// The catalog at a configured path: an absolute URI of any scheme, or a file
// path, relative ones taken from `directory`. None only when the store is
// offline and holds no copy.
platform::Expected<std::optional<LoadedCatalog>, SchemaStoreError> load_catalog(
    const SchemaSources& sources, std::string_view path, const std::optional<std::filesystem::path>& directory);

platform::Expected<std::optional<JsonCatalog>, SchemaStoreError> fetch_catalog(const SchemaSources& sources,
                                                                              const platform::Url& uri);

}  // namespace varno::schema_store
