/*
 * Loads a schema from the web by trying a fresh cached copy, then the HTTP client, then a cached
 * copy of any age. The load does not consult the trust policy itself, so check_schema_url has to
 * come first. Refusals end the load with an error, while failures of the request may still be
 * covered by an old copy.
 */
#include "varno-schema-store/web_source.hpp"

#include "platform/unicode.hpp"
#include "varno-cache/cache_readers.hpp"

namespace varno::schema_store {
namespace {

using Kind = SchemaStoreErrorKind;
using Loaded = platform::Expected<std::optional<json::ParsedJson>, SchemaStoreError>;

SchemaStoreError parse_failed(const platform::Url& uri, std::string reason) {
  return SchemaStoreError::with_reason(Kind::SchemaFileParseFailed, uri, std::move(reason));
}

}  // namespace

std::optional<SchemaStoreError> check_schema_url(const SchemaSources& sources, const platform::Url& uri) {
  if (uri.scheme() != "http" && uri.scheme() != "https") return std::nullopt;
  const auto denial = sources.trust_policy->check_url(uri);
  if (!denial) return std::nullopt;
  return schema_fetch_error(uri, access_denial_to_http_error(*denial));
}

Loaded fetch_schema_source(const SchemaSources& sources, const platform::Url& uri) {
  const auto& cache_options = sources.options.cache_options;
  // Without a path, the fresh read and the save are skipped.
  const auto path = cache::prepare_cache_file_path(uri);
  if (path) {
    // A cached copy that cannot be read or parsed is passed over.
    if (auto fresh = cache::read_from_cache(uri, path, cache_options); fresh && *fresh) {
      return Loaded(std::move(*fresh));
    }
  }
  // The optional is passed on as it is, so a missing copy is an empty result and not an error.
  if (sources.offline()) return Loaded(cache::read_cached_schema(uri, path, cache_options));

  auto body = sources.http_client->get(uri.href());
  if (body) {
    // A body that arrived but cannot be used ends the load; no old copy is tried.
    if (!platform::is_valid_utf8(*body)) return platform::unexpected(parse_failed(uri, "stream did not contain valid UTF-8"));
    auto parsed = json::parse_json(*body);
    if (!parsed) return platform::unexpected(parse_failed(uri, parsed.error().message()));
    // Saved only after parsing, so a broken body never replaces a cached copy.
    if (path) (void)cache::save_to_cache(*path, *body);  // a failed save leaves the load as it is
    return Loaded(std::move(*parsed));
  }
  using ClientKind = HttpClientError::Kind;
  switch (body.error().kind) {
    // Returned at once, since an old copy would hide the refusal.
    case ClientKind::DestinationHostNotTrusted:
    case ClientKind::AccessDenied:
    case ClientKind::AuthenticationFailed:
      return platform::unexpected(schema_fetch_error(uri, body.error()));
    case ClientKind::RequestFailed:
    case ClientKind::UnexpectedStatus:
    case ClientKind::BodyReadFailed:
      break;
  }
  if (auto stale = cache::read_cached_schema(uri, path, cache_options)) return Loaded(std::move(*stale));
  return platform::unexpected(schema_fetch_error(uri, body.error()));
}

}  // namespace varno::schema_store
