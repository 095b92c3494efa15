#pragma once
// The cached copies of schemas and catalogs as the store's loaders read them:
// parsed, fresh only or of any age.

#include <optional>

#include "platform/expected.hpp"
#include "platform/url.hpp"
#include "varno-cache/schema_cache.hpp"
#include "varno-json/json_parser.hpp"
#include "varno-schema-store/catalog_document.hpp"
#include "varno-schema-store/store_error.hpp"

namespace varno::cache {

using CachedSchema = platform::Expected<std::optional<json::ParsedJson>, schema_store::SchemaStoreError>;
using CachedCatalog =
    platform::Expected<std::optional<schema_store::JsonCatalog>, schema_store::SchemaStoreError>;

// A fresh copy (options unset: from the environment). A copy that cannot be
// read is the store error of kind CacheError; one that is no JSON is
// SchemaFileParseFailed.
CachedSchema read_from_cache(const platform::Url& schema_uri, const std::optional<CacheFilePath>& path,
                             const std::optional<CacheOptions>& options);
// A copy whatever its age; every failure counts as no copy.
std::optional<json::ParsedJson> read_cached_schema(const platform::Url& schema_uri,
                                                   const std::optional<CacheFilePath>& path,
                                                   const std::optional<CacheOptions>& options);

// As above for catalogs; a copy that is no catalog is CatalogFileParseFailed.
CachedCatalog read_catalog_from_cache(const platform::Url& catalog_uri,
                                      const std::optional<CacheFilePath>& path,
                                      const std::optional<CacheOptions>& options);
std::optional<schema_store::JsonCatalog> read_cached_catalog(const platform::Url& catalog_uri,
                                                             const std::optional<CacheFilePath>& path,
                                                             const std::optional<CacheOptions>& options);

}  // namespace varno::cache
