/*
 * Keeps the entries in one map with a running byte total, both guarded by the same mutex. Lookups
 * hand out shared pointers, so an entry that an insertion drops lives on for a caller still
 * holding it. Weighing and allocating the new entry happen before the lock is taken.
 */
#include "binding/config_cache.hpp"

namespace varno::binding {
namespace {

std::size_t weight(const std::string& key, const ConfigCacheEntry& entry) {
  return key.size() + entry.bytes;
}

}  // namespace

std::shared_ptr<const ConfigCacheEntry> ConfigCache::find(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return nullptr;
  return found->second;
}

void ConfigCache::insert(std::string key, ConfigCacheEntry entry) {
  const std::size_t added = weight(key, entry);
  auto stored = std::make_shared<const ConfigCacheEntry>(std::move(entry));
  // The entry that a full map lets go is released outside the lock: a large
  // configuration takes a while to free.
  std::unordered_map<std::string, std::shared_ptr<const ConfigCacheEntry>> released;
  std::shared_ptr<const ConfigCacheEntry> replaced;
  {
    const std::lock_guard lock(mutex_);
    auto found = entries_.find(key);
    // Leaves out the entry being replaced, so a key stored again is not counted twice: with 100
    // bytes held, 30 of them under this key, and 50 added, 70 + 50 is tested against the bound.
    const std::size_t kept = bytes_ - (found == entries_.end() ? 0 : weight(found->first, *found->second));
    if (entries_.size() >= kCapacity || kept + added > kByteBound) {
      released.swap(entries_);
      // After the swap the iterator points into `released`; without this reset the new entry would
      // be stored there and lost.
      found = entries_.end();
      bytes_ = 0;
    }
    if (found != entries_.end()) {
      bytes_ -= weight(found->first, *found->second);
      replaced = std::move(found->second);
      found->second = std::move(stored);
    } else {
      entries_.emplace(std::move(key), std::move(stored));
    }
    bytes_ += added;
  }
}

std::size_t ConfigCache::size() const {
  const std::lock_guard lock(mutex_);
  return entries_.size();
}

std::size_t ConfigCache::bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

ConfigCache& config_cache() {
  static ConfigCache* const cache = new ConfigCache();
  return *cache;
}

}  // namespace varno::binding
