#pragma once
// The process-wide cache of resolved configurations: one mutex over one map,
// emptied whole when it would pass 256 entries or its byte bound. An entry
// keeps the configuration as read back from its TOML text, so a hit costs no
// parse. Entries that came from a file search remember the modification times
// that keep them valid.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "config/config.hpp"
#include "config/config_file.hpp"
#include "platform/file_system.hpp"

namespace varno::binding {

using platform::FileTime;
using platform::file_modified_time;

struct ConfigCacheEntry {
  std::shared_ptr<const config::Config> config;  // never null
  std::optional<std::string> path;               // the configuration file, if any
  std::optional<FileTime> file_time;             // of `path`, for entries of a file search
  std::optional<FileTime> directory_time;        // of the document directory, likewise
  // What the search looked at between the document directory and the file it
  // settled on, likewise.
  std::optional<config::ConfigSearchTrace> trace;
  // What the entry counts against the byte bound, its key aside.
  std::size_t bytes = 0;
};

class ConfigCache {
 public:
  static constexpr std::size_t kCapacity = 256;
  static constexpr std::size_t kByteBound = std::size_t{256} << 20;

  // The entry under `key`; the lock is held only for the lookup. Entries are
  // never changed once stored, so the caller reads it without the lock.
  std::shared_ptr<const ConfigCacheEntry> find(const std::string& key) const;
  // Stores `entry` under `key`, replacing one stored there. A map that already
  // holds kCapacity entries, or would pass kByteBound with this one, is
  // emptied first; an entry larger than the bound is then kept alone, so that
  // a configuration of any size is read once.
  void insert(std::string key, ConfigCacheEntry entry);
  std::size_t size() const;
  // The keys' and entries' bytes together.
  std::size_t bytes() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const ConfigCacheEntry>> entries_;
  std::size_t bytes_ = 0;
};

// The one cache of the process, created on first use and never destroyed, so
// that a worker thread still resolving while the process exits never meets a
// destroyed cache.
ConfigCache& config_cache();

}  // namespace varno::binding
