#pragma once
// The on-disk copies of schemas and catalogs fetched over `http` and `https`.
// Each URL has its own file under the user's cache directory, which holds the
// fetched body unchanged and is readable by its owner alone. A file's modification time is the time of its last save
// and gives its age. A cache that cannot be found, read or written behaves as
// an empty one; callers drop its errors.
//
// Nothing a URL holds can steer a file outside the cache directory: a URL whose
// host or path has a component that is ".", "..", or holds a separator or a NUL
// byte has no cache file. Below the cache directory no symbolic link is
// followed, and a save writes a temporary file that then replaces the old copy,
// so an interrupted save leaves the previous copy whole.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expected.hpp"
#include "platform/url.hpp"
#include "varno-schema-store/store_error.hpp"

namespace varno::cache {

struct CacheTtl {
  std::uint64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  friend bool operator==(const CacheTtl&, const CacheTtl&) = default;
};

struct CacheOptions {
  std::optional<bool> no_cache;       // only true counts: then no copy is ever read
  std::optional<CacheTtl> cache_ttl;  // a copy older than this is stale; unset: never stale

  // VARNO_CACHE_TTL (seconds, digits with an optional leading "+"), else one day.
  static CacheOptions from_env();
  friend bool operator==(const CacheOptions&, const CacheOptions&) = default;
};

inline constexpr CacheTtl kDefaultCacheTtl{86'400, 0};

// VARNO_CACHE_HOME as it stands (empty: the current directory); else
// XDG_CACHE_HOME with "varno" appended; else $HOME/.cache/varno; else none.
std::optional<std::filesystem::path> resolve_cache_dir();

// Where the copy of one URL lives.
struct CacheFilePath {
  std::filesystem::path directory;      // the cache directory
  std::vector<std::string> components;  // below it; the last names the file

  std::filesystem::path full() const;
  friend bool operator==(const CacheFilePath&, const CacheFilePath&) = default;
};

// The scheme, the host (an IPv6 address in brackets), each non-empty path
// segment as written (percent-encoding kept), and "__index__.json" for an
// `http` or `https` path not ending in ".json". Port, credentials, query and
// fragment play no part. None for a component that could leave the directory.
std::optional<CacheFilePath> cache_file_path(const std::filesystem::path& directory,
                                             const platform::Url& url);

// The cache file of a URL, with the cache directory created; none when there is
// no cache directory or it cannot be made.
std::optional<CacheFilePath> prepare_cache_file_path(const platform::Url& url);

// The text of a cached copy. None without a path, with `no_cache`, when no
// regular file is there, or when the copy is stale (options unset: from the
// environment). CacheFileReadFailed when reading fails or the text is not UTF-8.
platform::Expected<std::optional<std::string>, schema_store::CacheError> read_cache_file(
    const std::optional<CacheFilePath>& path, const std::optional<CacheOptions>& options);

// Writes the body, owner-only (0600), creating missing directories below the
// cache directory.
platform::Expected<void, schema_store::CacheError> save_to_cache(const CacheFilePath& path,
                                                                 std::string_view body);

}  // namespace varno::cache
