#include "binding/config_cache.hpp"

#include <sys/stat.h>

namespace varno::binding {

std::optional<FileTime> file_modified_time(std::string_view path) {
  const std::string text(path);
  // A NUL would cut the path short and examine another file.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  struct stat status {};
  if (::stat(text.c_str(), &status) != 0) return std::nullopt;
  if (status.st_mtim.tv_nsec < 0 || status.st_mtim.tv_nsec >= 1'000'000'000) return std::nullopt;
  return FileTime{static_cast<std::int64_t>(status.st_mtim.tv_sec),
                  static_cast<std::uint32_t>(status.st_mtim.tv_nsec)};
}

std::optional<FileTime> file_modified_time_if_any(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  return file_modified_time(std::string_view(*path));
}

std::optional<ConfigCacheEntry> ConfigCache::find(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

void ConfigCache::insert(std::string key, ConfigCacheEntry entry) {
  const std::lock_guard lock(mutex_);
  if (entries_.size() >= kCapacity) entries_.clear();
  entries_.insert_or_assign(std::move(key), std::move(entry));
}

std::size_t ConfigCache::size() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

ConfigCache& config_cache() {
  static ConfigCache* const cache = new ConfigCache();
  return *cache;
}

}  // namespace varno::binding
