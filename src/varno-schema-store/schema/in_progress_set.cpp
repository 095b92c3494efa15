/*
 * Keeps the keys of the work under way, so that work leading back to itself is refused at entry.
 * The entering forms differ in how they make the path part of a key: zero for no path, a slot
 * number from `paths_`, or a marked depth for a walk. They all go through admit, and the returned
 * guard or entry calls leave with the same key parts when it is destroyed. A path slot counts its
 * users alongside, so its number stays bound to one path while a key uses it.
 */
#include "varno-schema-store/schema/in_progress_set.hpp"

#include <algorithm>

namespace varno::schema {

// A guard that was moved from has a null `set_`, so the key leaves only once. `identity_` is
// released after this body, when the key is already gone.
InProgressGuard::~InProgressGuard() {
  if (set_) set_->leave(identity_.get(), path_key_, facet_);
}

InProgressEntry::~InProgressEntry() {
  // The hash is part of the key here, so it must be passed again for the key to be found.
  if (set_) set_->leave(schema_, path_key_, facet_, path_hash_);
}

std::optional<InProgressGuard> InProgressSet::try_enter(std::shared_ptr<const void> schema) {
  return enter(std::move(schema), 0, 0);
}

std::optional<InProgressGuard> InProgressSet::try_enter_at_path(std::shared_ptr<const void> schema,
                                                                std::span<const accessor::Accessor> path,
                                                                std::uint32_t facet) {
  return enter_at_path(std::move(schema), path, nullptr, facet);
}

std::optional<InProgressGuard> InProgressSet::try_enter_at_hashed_path(std::shared_ptr<const void> schema,
                                                                       std::span<const accessor::Accessor> path,
                                                                       std::uint64_t path_hash, std::uint32_t facet) {
  return enter_at_path(std::move(schema), path, &path_hash, facet);
}

std::optional<InProgressGuard> InProgressSet::enter_at_path(std::shared_ptr<const void> schema,
                                                            std::span<const accessor::Accessor> path,
                                                            const std::uint64_t* hash, std::uint32_t facet) {
  const std::size_t number = path_number(path, hash);
  std::optional<InProgressGuard> guard = enter(std::move(schema), number, facet);
  // path_number has already counted a user, and with no guard to give it back later, it is given
  // back here. Entering the same schema twice at one path takes the count to 2 and back to 1.
  if (!guard) --paths_[number - 1].users;
  return guard;
}

std::optional<InProgressEntry> InProgressSet::enter_on_walk(const void* schema, std::size_t depth,
                                                           std::uint64_t path_hash, std::uint32_t facet) {
  // With 64-bit sizes, depth 3 becomes 0x8000000000000003. The top bit also tells leave that there
  // is no path slot to release.
  const std::size_t path_key = kWalkDepth | depth;
  if (!admit(schema, path_key, facet, path_hash)) return std::nullopt;
  return InProgressEntry(this, schema, path_key, path_hash, facet);
}

bool InProgressSet::under_way(const void* schema) const {
  // Must match the key that try_enter makes: no path, facet 0, hash 0.
  const Key key{schema, 0, 0, 0};
  if (many_) return many_keys_.contains(key);
  return std::find(few_keys_.rbegin(), few_keys_.rend(), key) != few_keys_.rend();
}

std::size_t InProgressSet::path_number(std::span<const accessor::Accessor> path, const std::uint64_t* hash) {
  // The slot holding the path, in use or not: no other slot holds it.
  std::size_t free_slot = paths_.size();
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    PathUse& use = paths_[i];
    // Hashes can rule a slot out only when both are known; equal or missing hashes still lead to
    // the full comparison.
    const bool other = (hash != nullptr && use.hashed && use.hash != *hash) || !std::ranges::equal(use.path, path);
    if (!other) {
      ++use.users;
      // The slot was filled without a hash, so it takes the caller's for quicker rejection next
      // time.
      if (hash != nullptr && !use.hashed) {
        use.hash = *hash;
        use.hashed = true;
      }
      return i + 1;
    }
    // The first idle slot is only remembered, as a later slot may still hold this very path. With
    // "a" in use, "b" idle and "c" wanted, the search runs to the end, then "c" takes over the
    // second slot and gets number 2.
    if (use.users == 0 && free_slot == paths_.size()) free_slot = i;
  }
  if (free_slot < paths_.size()) {
    PathUse& use = paths_[free_slot];
    use.path.assign(path.begin(), path.end());
    use.users = 1;
    use.hash = hash ? *hash : 0;
    use.hashed = hash != nullptr;
    return free_slot + 1;
  }
  paths_.push_back(PathUse{{path.begin(), path.end()}, 1, hash ? *hash : 0, hash != nullptr});
  return paths_.size();
}

std::optional<InProgressGuard> InProgressSet::enter(std::shared_ptr<const void> schema, std::size_t path_key,
                                                    std::uint32_t facet) {
  // admit reads the raw pointer before `schema` is moved into the guard.
  if (!admit(schema.get(), path_key, facet)) return std::nullopt;
  return InProgressGuard(shared_from_this(), std::move(schema), path_key, facet);
}

bool InProgressSet::admit(const void* schema, std::size_t path_key, std::uint32_t facet, std::uint64_t path_hash) {
  const Key key{schema, path_key, facet, path_hash};
  // With 32 keys standing, the next call moves them all to the hash set first, even if its own key
  // turns out to be a duplicate. Keys are thus in one container at a time, and a lookup needs to
  // search only that one.
  if (!many_ && few_keys_.size() == kFewKeys) {
    many_keys_.insert(few_keys_.begin(), few_keys_.end());
    few_keys_.clear();
    many_ = true;
  }
  if (many_) return many_keys_.insert(key).second;
  if (std::find(few_keys_.rbegin(), few_keys_.rend(), key) != few_keys_.rend()) return false;
  few_keys_.push_back(key);
  return true;
}

void InProgressSet::leave(const void* schema, std::size_t path_key, std::uint32_t facet, std::uint64_t path_hash) {
  const Key key{schema, path_key, facet, path_hash};
  if (many_) {
    many_keys_.erase(key);
    // The vector comes back into use only when the set is empty, not when it falls below 32, so
    // keys are never copied back.
    if (many_keys_.empty()) many_ = false;
  } else if (const auto found = std::find(few_keys_.rbegin(), few_keys_.rend(), key); found != few_keys_.rend()) {
    // Guards mostly leave in the reverse order of entering: the key is
    // nearly always the last one.
    *found = few_keys_.back();
    few_keys_.pop_back();
  }
  // Only numbers given by path_number have a slot: 0 means no path, and the top bit marks a walk.
  // The path stays in the slot for reuse.
  if (path_key > 0 && (path_key & kWalkDepth) == 0 && paths_[path_key - 1].users > 0) --paths_[path_key - 1].users;
}

}  // namespace varno::schema
