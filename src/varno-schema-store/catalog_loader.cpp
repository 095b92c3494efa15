/*
 * Turns a configured path into a catalog in two steps: load_catalog makes a URL of it, and
 * fetch_catalog picks the source by the URL's scheme. Web addresses go on to fetch_web_catalog,
 * which weighs cached copies against the network. Results have three outcomes: a catalog, an
 * error, or an empty optional, which arises only offline with no cached catalog and is handed up
 * unchanged.
 */
#include "varno-schema-store/catalog_loader.hpp"

#include "platform/file_text.hpp"
#include "varno-cache/cache_readers.hpp"
#include "varno-schema-store/embedded_sources.hpp"

namespace varno::schema_store {
namespace {

namespace fs = std::filesystem;
using Kind = SchemaStoreErrorKind;
using Fetched = platform::Expected<std::optional<JsonCatalog>, SchemaStoreError>;

// Used for built-in and file texts. The reason keeps the line and column of the parse failure,
// next to the URI it came from.
Fetched read_catalog_text(const platform::Url& uri, std::string_view text) {
  auto catalog = catalog_from_json(text);
  if (!catalog) {
    return platform::unexpected(SchemaStoreError::with_reason(Kind::InvalidJsonFormat, uri, catalog.error().text()));
  }
  return Fetched(std::move(*catalog));
}

// Tries a fresh cached copy, then the network, then an older copy. The trust policy is not
// consulted here, so the caller must have done so. Without a cache path the fresh lookup and the
// save are skipped.
Fetched fetch_web_catalog(const SchemaSources& sources, const platform::Url& uri) {
  const auto& cache_options = sources.options.cache_options;
  const auto path = cache::prepare_cache_file_path(uri);
  if (path) {
    // Both layers must hold a value; otherwise the lookup falls through to the next source and
    // reports no error.
    if (auto fresh = cache::read_catalog_from_cache(uri, path, cache_options); fresh && *fresh) {
      return Fetched(std::move(*fresh));
    }
  }
  // Offline ends here, before the client is used: a cached copy is returned, or an empty optional
  // if there is none.
  if (sources.offline()) return Fetched(cache::read_cached_catalog(uri, path, cache_options));

  auto body = sources.http_client->get(uri.href());
  if (body) {
    // Read before it is saved: a body that is no catalog never replaces a good copy.
    auto catalog = catalog_from_json_bytes(*body);
    if (!catalog) {
      return platform::unexpected(
          SchemaStoreError::with_reason(Kind::InvalidJsonFormat, uri, catalog.error().text()));
    }
    if (path) (void)cache::save_to_cache(*path, *body);  // a failed save changes nothing here
    return Fetched(std::move(*catalog));
  }
  const auto kind = body.error().kind;
  // These two refusals are reported even when a cached copy exists; other client failures fall
  // back to that copy first.
  if (kind != HttpClientError::Kind::DestinationHostNotTrusted && kind != HttpClientError::Kind::AccessDenied) {
    if (auto stale = cache::read_cached_catalog(uri, path, cache_options)) return Fetched(std::move(*stale));
  }
  return platform::unexpected(
      SchemaStoreError::with_reason(Kind::CatalogUriFetchFailed, uri, body.error().message()));
}

}  // namespace

platform::Expected<std::optional<LoadedCatalog>, SchemaStoreError> load_catalog(
    const SchemaSources& sources, std::string_view path, const std::optional<fs::path>& directory) {
  std::optional<platform::Url> uri;
  if (auto absolute = platform::Url::parse(path)) {
    uri = std::move(*absolute);
  } else {
    // Joining an absolute path to `directory` yields the absolute path itself, so the directory
    // affects relative paths only.
    const fs::path file = directory ? *directory / fs::path(path) : fs::path(path);
    uri = platform::Url::from_file_path(file.native());
  }
  if (!uri) return platform::unexpected(SchemaStoreError::with_text(Kind::CatalogPathConvertUriFailed, std::string(path)));
  auto shared = std::make_shared<const platform::Url>(std::move(*uri));
  auto catalog = fetch_catalog(sources, *shared);
  if (!catalog) return platform::unexpected(std::move(catalog).error());
  // No copy while offline is not an error, so the caller must test the optional as well as the
  // Expected.
  if (!*catalog) return std::optional<LoadedCatalog>();
  return std::optional<LoadedCatalog>(LoadedCatalog{std::move(shared), std::move((*catalog)->schemas)});
}

Fetched fetch_catalog(const SchemaSources& sources, const platform::Url& uri) {
  const auto scheme = uri.scheme();
  if (scheme == "http" || scheme == "https") {
    if (const auto denial = sources.trust_policy->check_url(uri)) {
      // A denial has the same error kind as a failed download; only the reason tells them apart.
      return platform::unexpected(SchemaStoreError::with_reason(Kind::CatalogUriFetchFailed, uri, denial->message()));
    }
    return fetch_web_catalog(sources, uri);
  }
  if (scheme == "varno") {
    const auto text = embedded_source_lookup(uri);
    if (!text) return platform::unexpected(SchemaStoreError::with_uri(Kind::InvalidCatalogFileUri, uri));
    return read_catalog_text(uri, *text);
  }
  if (scheme == "file") {
    const auto path = uri.to_file_path();
    if (!path) return platform::unexpected(SchemaStoreError::with_uri(Kind::InvalidCatalogFileUri, uri));
    // Asked before reading, so that a missing file and an unreadable one give different errors.
    if (!platform::names_regular_file(*path)) {
      return platform::unexpected(SchemaStoreError::with_path(Kind::CatalogFileNotFound, *path));
    }
    const auto text = platform::read_text_file(*path);
    if (!text) return platform::unexpected(SchemaStoreError::with_path(Kind::CatalogFileReadFailed, *path));
    return read_catalog_text(uri, *text);
  }
  return platform::unexpected(SchemaStoreError::with_uri(Kind::UnsupportedUriScheme, uri));
}

}  // namespace varno::schema_store
