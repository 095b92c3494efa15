// The http and https road of the store: the cache and the HTTP client (the
// trust policy is asked before any road is taken), and the stamp of a URL's
// cached copy.

#include <sys/stat.h>

#include "varno-cache/schema_cache.hpp"
#include "varno-schema-store/schema_store.hpp"
#include "varno-schema-store/web_source.hpp"

namespace varno::schema_store {

schema::StoreResult<std::optional<schema::LoadedSource>> SchemaStore::load_remote_source(const platform::Url& uri) {
  auto fetched = fetch_schema_source(sources_, uri);
  if (!fetched) return platform::unexpected(std::move(fetched.error()));
  if (!*fetched) return std::optional<schema::LoadedSource>();
  return std::optional(schema::LoadedSource{std::move((*fetched)->root), std::move((*fetched)->line_index)});
}

std::optional<SourceStamp> SchemaStore::remote_source_stamp(const platform::Url& uri) const {
  const std::optional<cache::CacheFilePath> path = cache::prepare_cache_file_path(uri);
  if (!path) return std::nullopt;
  return file_stamp(path->full().string());
}

}  // namespace varno::schema_store
