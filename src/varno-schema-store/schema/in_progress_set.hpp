#pragma once
// The recursion guard of one run: work that could lead back to itself
// (resolving a member list, validating a value against a candidate schema)
// first enters a key; a key already present means the same work is under way
// further up, and it is not started again.

#include <memory>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "varno-accessor/accessor.hpp"

namespace varno::schema {

class InProgressSet;

// Present while the guarded work runs; its key goes when the guard does.
class InProgressGuard {
 public:
  InProgressGuard(InProgressGuard&& other) noexcept = default;
  InProgressGuard& operator=(InProgressGuard&&) = delete;
  ~InProgressGuard();

 private:
  friend class InProgressSet;
  InProgressGuard(std::shared_ptr<InProgressSet> set, std::shared_ptr<const void> identity, std::size_t path_key,
                  std::uint32_t facet)
      : set_(std::move(set)), identity_(std::move(identity)), path_key_(path_key), facet_(facet) {}

  std::shared_ptr<InProgressSet> set_;
  // Keeps the guarded schema alive, so that no other schema takes its address
  // while the key stands for it.
  std::shared_ptr<const void> identity_;
  std::size_t path_key_;
  std::uint32_t facet_;
};

// The same for a walk that keeps the set and the guarded schema alive until
// the entry goes (a validation walk, whose guards live on the stack of the
// call that holds the schema): it owns neither, so entering and leaving
// touch no shared counts.
class InProgressEntry {
 public:
  InProgressEntry(InProgressEntry&& other) noexcept
      : set_(std::exchange(other.set_, nullptr)), schema_(other.schema_), path_key_(other.path_key_),
        path_hash_(other.path_hash_), facet_(other.facet_) {}
  InProgressEntry& operator=(InProgressEntry&&) = delete;
  ~InProgressEntry();

 private:
  friend class InProgressSet;
  InProgressEntry(InProgressSet* set, const void* schema, std::size_t path_key, std::uint64_t path_hash,
                  std::uint32_t facet)
      : set_(set), schema_(schema), path_key_(path_key), path_hash_(path_hash), facet_(facet) {}

  InProgressSet* set_;
  const void* schema_;
  std::size_t path_key_;
  std::uint64_t path_hash_;
  std::uint32_t facet_;
};

// One set belongs to one request's schema context (or one editor context) and
// is entered and left only on that request's thread: a request runs no
// threads of its own. It therefore takes no lock; a set must not be shared
// between requests running at the same time.
class InProgressSet : public std::enable_shared_from_this<InProgressSet> {
 public:
  static std::shared_ptr<InProgressSet> create() { return std::shared_ptr<InProgressSet>(new InProgressSet()); }

  // The work on one shared schema record (a member list), at no path.
  std::optional<InProgressGuard> try_enter(std::shared_ptr<const void> schema);
  // The work on one value schema for the value at `path`. Paths are compared
  // whole, so two paths never count as one. `facet` tells apart works on one
  // identity that are not the same work (the schemas of several JSON types
  // read from one schema object).
  std::optional<InProgressGuard> try_enter_at_path(std::shared_ptr<const void> schema,
                                                   std::span<const accessor::Accessor> path, std::uint32_t facet = 0);
  // As above, with a hash of `path` that the caller already holds. Equal
  // paths must give equal hashes (every caller of this form hashes paths the
  // same way); the hash only tells different paths apart quickly, and paths
  // are still compared whole.
  std::optional<InProgressGuard> try_enter_at_hashed_path(std::shared_ptr<const void> schema,
                                                          std::span<const accessor::Accessor> path,
                                                          std::uint64_t path_hash, std::uint32_t facet = 0);
  // The work on `schema` for the value `depth` steps below the root of one
  // walk, whose path hashes to `path_hash`, for a walk that keeps the set and
  // the schema alive while the entry stands (InProgressEntry). Every entry
  // of this form that stands at one time must come from one walk down from
  // the root, entered for the value being walked or one of the values it
  // lies in: their paths are then prefixes of one another, and two of them
  // at the same depth have the same path, so the depth names the path
  // without its steps being copied or compared. The hash is kept beside it
  // all the same, so that a path at the same depth off that walk is still
  // told apart. Such entries never meet those of the forms above.
  std::optional<InProgressEntry> enter_on_walk(const void* schema, std::size_t depth, std::uint64_t path_hash,
                                               std::uint32_t facet = 0);
  // Whether the work on `schema` at no path is under way: what try_enter
  // tells, for a caller that would leave again at once.
  bool under_way(const void* schema) const;

 private:
  friend class InProgressGuard;
  friend class InProgressEntry;
  InProgressSet() = default;
  std::optional<InProgressGuard> enter(std::shared_ptr<const void> schema, std::size_t path_key, std::uint32_t facet);
  // Adds the key; false when it is present already.
  bool admit(const void* schema, std::size_t path_key, std::uint32_t facet, std::uint64_t path_hash = 0);
  void leave(const void* schema, std::size_t path_key, std::uint32_t facet, std::uint64_t path_hash = 0);
  // Each distinct path gets a number while some key uses it (0: no path).
  // `hash` is the path's hash when the caller gave one.
  std::size_t path_number(std::span<const accessor::Accessor> path, const std::uint64_t* hash);
  std::optional<InProgressGuard> enter_at_path(std::shared_ptr<const void> schema,
                                               std::span<const accessor::Accessor> path, const std::uint64_t* hash,
                                               std::uint32_t facet);

  // The path key of a walk's entry: its depth with this bit set, which no
  // path number reaches.
  static constexpr std::size_t kWalkDepth = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

  struct Key {
    const void* schema;
    std::size_t path_key;
    std::uint32_t facet;
    std::uint64_t path_hash;  // a walk's entries only; 0 for the others
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return ((std::hash<const void*>{}(key.schema) * 31 + key.path_key) * 31 + key.facet) * 31 + key.path_hash;
    }
  };
  // A slot keeps its path when its last user leaves, so that the next work
  // at the same place (the next candidate for one value) takes the slot back
  // without copying the path again. No two slots hold the same path.
  struct PathUse {
    std::vector<accessor::Accessor> path;
    std::size_t users;
    std::uint64_t hash;
    bool hashed;  // whether `hash` is the path's
  };

  // The keys under way are as many as the guarded works nested at this
  // moment, nearly always a few: they are kept in a short vector, searched
  // from the end, and only while more than kFewKeys stand in a hash set.
  static constexpr std::size_t kFewKeys = 32;
  std::vector<Key> few_keys_;
  std::unordered_set<Key, KeyHash> many_keys_;
  bool many_ = false;
  std::vector<PathUse> paths_;  // index + 1 is the path's number
};

// Enters the validation of the value at `path` of a walk against a schema
// known by `identity`; none when that validation is under way further up,
// which is how a schema reaching itself again for the same value is stopped.
// `depth` is the number of steps of the value's path and `path_hash` the
// path's own hash (InProgressSet::enter_on_walk). The caller keeps `set` and
// what `identity` names alive while the entry stands.
inline std::optional<InProgressEntry> enter_value_in_progress_guard(InProgressSet& set, const void* identity,
                                                                    std::size_t depth, std::uint64_t path_hash,
                                                                    std::uint32_t facet = 0) {
  return set.enter_on_walk(identity, depth, path_hash, facet);
}

}  // namespace varno::schema
