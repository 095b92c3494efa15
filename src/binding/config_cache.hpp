#pragma once
// The process-wide cache of resolved configurations: one mutex over one map of
// at most 256 entries, emptied whole when full. Entries that came from a file
// search remember the modification times that keep them valid.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace varno::binding {

struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;  // below 1,000,000,000

  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// The modification time of the file or directory at `path` (symbolic links
// followed); none when it cannot be examined.
std::optional<FileTime> file_modified_time(std::string_view path);
// None also for an absent path.
std::optional<FileTime> file_modified_time_if_any(const std::optional<std::string>& path);

struct ConfigCacheEntry {
  std::string text;                       // the configuration TOML text
  std::optional<std::string> path;        // the configuration file, if any
  std::optional<FileTime> file_time;      // of `path`, for entries of a file search
  std::optional<FileTime> directory_time; // of the document directory, likewise
};

class ConfigCache {
 public:
  static constexpr std::size_t kCapacity = 256;

  // A copy of the entry under `key`; the lock is held only for the lookup.
  std::optional<ConfigCacheEntry> find(const std::string& key) const;
  // Stores `entry` under `key`, replacing one stored there; a map that already
  // holds kCapacity entries is emptied first.
  void insert(std::string key, ConfigCacheEntry entry);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, ConfigCacheEntry> entries_;
};

// The one cache of the process, created on first use and never destroyed, so
// that a worker thread still resolving while the process exits never meets a
// destroyed cache.
ConfigCache& config_cache();

}  // namespace varno::binding
