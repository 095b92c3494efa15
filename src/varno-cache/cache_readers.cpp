/*
 * Turns the text of a cache file into a parsed schema or catalog. The two strict readers keep
 * three outcomes apart: an error, no usable copy and a parsed value. The two lenient ones call
 * them with the time-to-live removed and fold every error into "no copy". The text comes from
 * read_cache_file each time, and the URI is used only to label a parse error.
 */
#include "varno-cache/cache_readers.hpp"

namespace varno::cache {
namespace {

using schema_store::SchemaStoreError;
using Kind = schema_store::SchemaStoreErrorKind;

// The options of the readers of any age: those given or the environment's,
// with no time-to-live.
CacheOptions any_age(const std::optional<CacheOptions>& options) {
  CacheOptions copy = options ? *options : CacheOptions::from_env();
  // The field is cleared on a real options object because read_cache_file takes unset options as a
  // request for the environment's time-to-live. `no_cache` survives the copy, so it still
  // suppresses the read.
  copy.cache_ttl.reset();
  return copy;
}

}  // namespace

CachedSchema read_from_cache(const platform::Url& schema_uri, const std::optional<CacheFilePath>& path,
                             const std::optional<CacheOptions>& options) {
  auto text = read_cache_file(path, options);
  if (!text) return platform::unexpected(SchemaStoreError::cache(std::move(text).error()));
  // An optional sits inside the Expected: the test above was for failure, this one is for absence.
  // Only a text that passed both may be dereferenced twice below.
  if (!*text) return CachedSchema(std::nullopt);
  auto parsed = json::parse_json(**text);
  if (!parsed) {
    return platform::unexpected(
        SchemaStoreError::with_reason(Kind::SchemaFileParseFailed, schema_uri, parsed.error().message()));
  }
  return CachedSchema(std::move(*parsed));
}

std::optional<json::ParsedJson> read_cached_schema(const platform::Url& schema_uri,
                                                   const std::optional<CacheFilePath>& path,
                                                   const std::optional<CacheOptions>& options) {
  auto cached = read_from_cache(schema_uri, path, any_age(options));
  if (!cached) return std::nullopt;
  // The optional inside may itself be empty, so "no copy" passes through here unchanged.
  return std::move(*cached);
}

CachedCatalog read_catalog_from_cache(const platform::Url& catalog_uri,
                                      const std::optional<CacheFilePath>& path,
                                      const std::optional<CacheOptions>& options) {
  auto text = read_cache_file(path, options);
  if (!text) return platform::unexpected(SchemaStoreError::cache(std::move(text).error()));
  if (!*text) return CachedCatalog(std::nullopt);
  auto catalog = schema_store::catalog_from_json(**text);
  if (!catalog) {
    return platform::unexpected(
        SchemaStoreError::with_reason(Kind::CatalogFileParseFailed, catalog_uri, catalog.error().text()));
  }
  return CachedCatalog(std::move(*catalog));
}

std::optional<schema_store::JsonCatalog> read_cached_catalog(const platform::Url& catalog_uri,
                                                             const std::optional<CacheFilePath>& path,
                                                             const std::optional<CacheOptions>& options) {
  auto cached = read_catalog_from_cache(catalog_uri, path, any_age(options));
  if (!cached) return std::nullopt;
  return std::move(*cached);
}

}  // namespace varno::cache
