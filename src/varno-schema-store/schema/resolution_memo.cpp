/*
 * Keeps answers already worked out for a slot, key and referrer, so that a repeated lookup can
 * reuse them. A find call returns the hash, any kept answer and whether the lookup may last; the
 * matching store call must be given that same result, because it files the answer under its hash.
 * Answers go either to tables of the memo itself or to tables of the thread, which outlive the
 * memo and hold answers built on lasting definitions at the clean registry version. Hashes only
 * narrow the search: a hit also needs the full key to match.
 */
#include "varno-schema-store/schema/resolution_memo.hpp"

#include <functional>
#include <utility>

#include "platform/mix_hash.hpp"
#include "varno-schema-store/schema/schema_keywords.hpp"
#include "varno-schema-store/schema/schema_source.hpp"

namespace varno::schema {

namespace {

using platform::fold_hash;

// The key hash of a member list's lookups, under the key "[]".
const std::size_t kListKeyHash = StringKeyHash{}("[]");

std::uint64_t address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

}  // namespace

// Definitions are compared by identity, and the cheap comparisons come first. The scope lists come
// last, since they may need a walk.
bool ResolutionMemo::Key::names(const void* other_slot, std::string_view other_key, const CurrentSchema& referrer,
                                std::uint64_t other_version) const {
  if (slot.get() != other_slot || version != other_version) return false;
  if (definitions != referrer.definitions || base_uri != referrer.base_uri || strict != referrer.strict) return false;
  if (!same_key_text(key, other_key)) return false;
  if (scope_uris.shares_list_with(referrer.scope_uris)) return true;
  // Equal size and fold do not prove equal lists, as two folds can collide, so the loop below
  // still decides. Unequal ones settle the mismatch without it.
  if (scope_uris.size() != referrer.scope_uris.size() ||
      scope_uris.address_fold() != referrer.scope_uris.address_fold()) {
    return false;
  }
  for (std::size_t i = 0; i < scope_uris.size(); ++i) {
    if (scope_uris[i] != referrer.scope_uris[i]) return false;
  }
  return true;
}

// Must cover nothing that `names` does not compare, or equal keys would land on different hashes.
// An empty key adds nothing, so whatever `key_hash` comes with it is ignored.
std::uint64_t ResolutionMemo::hash(const void* slot, std::string_view key, std::size_t key_hash,
                                   const CurrentSchema& referrer, std::uint64_t version) {
  std::uint64_t hash = fold_hash(address(slot), version);
  if (!key.empty()) hash = fold_hash(hash, key_hash);
  hash = fold_hash(hash, address(referrer.definitions.get()));
  hash = fold_hash(hash, address(referrer.base_uri.get()));
  // Three states stay distinct: unset gives 0, false gives 1, true gives 2.
  hash = fold_hash(hash, referrer.strict ? (*referrer.strict ? 2 : 1) : 0);
  hash = fold_hash(hash, referrer.scope_uris.address_fold());
  return platform::mix_hash(hash);
}

// The key takes a share of the slot, so the slot's address cannot pass to another object while the
// entry lives and cause a false match.
ResolutionMemo::Key ResolutionMemo::key_of(std::shared_ptr<const void> slot, std::string_view key,
                                           const CurrentSchema& referrer, std::uint64_t version) {
  return Key{std::move(slot),  version,             referrer.definitions, referrer.base_uri,
             referrer.strict, referrer.scope_uris, std::string(key)};
}

template <class Answer>
const Answer* ResolutionMemo::AnswerTable<Answer>::find(std::uint64_t hash, const void* slot, std::string_view key,
                                                        const CurrentSchema& referrer, std::uint64_t version) const {
  // With no slots the mask would wrap around to all ones, so an empty table has to answer here.
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  // Linear probing that ends at the first free slot. It terminates because `insert` keeps at least
  // half of the slots free.
  for (std::size_t at = hash & mask; slots_[at].entry != nullptr; at = (at + 1) & mask) {
    if (slots_[at].hash == hash && slots_[at].entry->key.names(slot, key, referrer, version)) {
      return &slots_[at].entry->answer;
    }
  }
  return nullptr;
}

// Does not look for an equal key, so callers look up first. The returned reference survives later
// inserts, because each entry has its own heap allocation and only the pointers to it move.
template <class Answer>
const Answer& ResolutionMemo::AnswerTable<Answer>::insert(std::uint64_t hash, Entry<Answer> entry) {
  // Doubles before the table gets more than half full: 64 slots take 32 entries, and the 33rd
  // gives 66 > 64 and grows it to 128. The first insert gives 2 > 0 and creates the 64.
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 64 : slots_.size() * 2));
    for (const Slot& slot : old) {
      // The stored hash is enough to place a slot again; no key is hashed anew.
      if (slot.entry != nullptr) place(slot);
    }
  }
  const Entry<Answer>& kept = *entries_.emplace_back(std::make_unique<const Entry<Answer>>(std::move(entry)));
  place(Slot{hash, &kept});
  return kept.answer;
}

template <class Answer>
void ResolutionMemo::AnswerTable<Answer>::place(const Slot& slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = slot.hash & mask;
  while (slots_[at].entry != nullptr) at = (at + 1) & mask;
  slots_[at] = slot;
}

// Tells whether this hash was seen before, and records it if not. Two lookups with colliding
// hashes count as one, which only makes the second look repeated; no answer is taken from here.
bool ResolutionMemo::sighted(std::uint64_t hash) {
  // Zero marks a free cell, so a hash of 0 is recorded as 1.
  if (hash == 0) hash = 1;
  if ((sighting_count_ + 1) * 2 > sightings_.size()) {
    std::vector<std::uint64_t> old = std::move(sightings_);
    sightings_.assign(old.empty() ? 256 : old.size() * 2, 0);
    sighting_count_ = 0;
    for (const std::uint64_t value : old) {
      // These calls cannot grow the table again: 256 cells are left at 128 values, which fill only
      // a quarter of the new 512. They also rebuild the count reset above.
      if (value != 0) sighted(value);
    }
  }
  const std::size_t mask = sightings_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (sightings_[at] == hash) return true;
    if (sightings_[at] == 0) {
      sightings_[at] = hash;
      ++sighting_count_;
      return false;
    }
  }
}

// Binds to the tables of the constructing thread, so the memo must be used on that thread and not
// outlive it.
ResolutionMemo::ResolutionMemo(const SchemaSource& store, std::uint64_t clean_version, LastingTables lasting)
    : store_(&store), clean_version_(clean_version), lasting_(std::move(lasting)), thread_(&thread_tables()) {}

ResolutionMemo::Tables& ResolutionMemo::thread_tables() {
  // Released with the thread; it holds only shares of process-wide records.
  thread_local Tables tables;
  return tables;
}

std::size_t ResolutionMemo::thread_answer_count() {
  const Tables& tables = thread_tables();
  return tables.entries.size() + tables.members.size();
}

// Once the limit is reached or the registry has moved on, new answers stay with the memo; those
// already in the thread's tables remain there.
bool ResolutionMemo::still_clean() const {
  return thread_->entries.size() + thread_->members.size() < kMaxThreadAnswers &&
         store_->resource_registry_version() == clean_version_;
}

bool ResolutionMemo::lasting_at(const CurrentSchema& referrer, std::uint64_t version) {
  if (version != clean_version_) return false;
  return lasting_definitions(referrer.definitions.get());
}

// Remembers the verdict on the last table asked about, so consecutive lookups under the same
// definitions ask once. This relies on the verdict for a table staying the same meanwhile.
bool ResolutionMemo::lasting_definitions(const SchemaTable* definitions) {
  if (thread_ == nullptr || definitions == nullptr) return false;
  if (definitions != last_asked_) {
    last_asked_ = definitions;
    last_lasting_ = lasting_(definitions);
  }
  return last_lasting_;
}

// An answer of none carries no definitions and so may last. `still_clean` uses the thread's tables
// unchecked, which holds because callers first test `lookup.lasting`, true only when those tables
// exist.
bool ResolutionMemo::lasting_answer(const std::optional<CurrentSchema>& answer) const {
  if (!still_clean()) return false;
  return !answer || (answer->definitions && lasting_(answer->definitions.get()));
}

// One member with missing or passing definitions keeps the whole list out of the thread's tables.
// An empty list qualifies.
bool ResolutionMemo::lasting_answer(const Members& members) const {
  if (!still_clean()) return false;
  for (const CurrentSchema& member : *members) {
    if (!member.definitions || !lasting_(member.definitions.get())) return false;
  }
  return true;
}

ResolutionMemo::Lookup<std::optional<CurrentSchema>> ResolutionMemo::find(const void* slot, std::string_view key,
                                                                          const CurrentSchema& referrer,
                                                                          std::uint64_t version) {
  return find(slot, key, key.empty() ? 0 : StringKeyHash{}(key), referrer, version);
}

ResolutionMemo::Lookup<std::optional<CurrentSchema>> ResolutionMemo::find(const void* slot, std::string_view key,
                                                                          std::size_t key_hash,
                                                                          const CurrentSchema& referrer,
                                                                          std::uint64_t version) {
  if (lasting_at(referrer, version)) {
    // The thread's answers are kept under version 0, which no registry has;
    // an answer that could not go there stays with the run, under the
    // run's version. Either is kept at its first lookup.
    const std::uint64_t at = hash(slot, key, key_hash, referrer, 0);
    const std::optional<CurrentSchema>* kept = thread_->entries.find(at, slot, key, referrer, 0);
    // Searches with the version 0 hash but the run's version in the key, which is how `store`
    // files an answer refused by the thread's tables.
    if (kept == nullptr) kept = entries_.find(at, slot, key, referrer, version);
    return {at, kept, true, true};
  }
  const std::uint64_t at = hash(slot, key, key_hash, referrer, version);
  const std::optional<CurrentSchema>* kept = entries_.find(at, slot, key, referrer, version);
  // The first lookup reports false and a second one true, so the caller can tell repeated lookups
  // from single ones. A hit leaves the sightings untouched.
  return {at, kept, kept != nullptr || sighted(at)};
}

const std::optional<CurrentSchema>& ResolutionMemo::store(const Lookup<std::optional<CurrentSchema>>& lookup,
                                                          std::shared_ptr<const void> slot, std::string_view key,
                                                          const CurrentSchema& referrer, std::uint64_t version,
                                                          std::optional<CurrentSchema> answer) {
  // Checked again here because the registry version or the number of thread answers may have
  // changed since the lookup.
  const bool lasting = lookup.lasting && lasting_answer(answer);
  auto& entries = lasting ? thread_->entries : entries_;
  return entries.insert(lookup.hash, Entry<std::optional<CurrentSchema>>{
                                         key_of(std::move(slot), key, referrer, lasting ? 0 : version),
                                         std::move(answer)});
}

ResolutionMemo::Lookup<ResolutionMemo::Members> ResolutionMemo::find_members(const void* list,
                                                                             const CurrentSchema& referrer,
                                                                             std::uint64_t version) {
  // Lists and other entries are kept apart, but their lookups share the
  // sightings: the key tells them apart.
  if (lasting_at(referrer, version)) {
    const std::uint64_t at = hash(list, "[]", kListKeyHash, referrer, 0);
    const Members* kept = thread_->members.find(at, list, "[]", referrer, 0);
    if (kept == nullptr) kept = members_.find(at, list, "[]", referrer, version);
    return {at, kept, true, true};
  }
  const std::uint64_t at = hash(list, "[]", kListKeyHash, referrer, version);
  const Members* kept = members_.find(at, list, "[]", referrer, version);
  return {at, kept, kept != nullptr || sighted(at)};
}

// Follows the same rule as `store`: the hash comes from the lookup, and the key's version is 0
// only when the list goes to the thread's tables.
void ResolutionMemo::store_members(const Lookup<Members>& lookup, std::shared_ptr<const void> list,
                                   const CurrentSchema& referrer, std::uint64_t version, Members members) {
  const bool lasting = lookup.lasting && lasting_answer(members);
  auto& lists = lasting ? thread_->members : members_;
  lists.insert(lookup.hash, Entry<Members>{key_of(std::move(list), "[]", referrer, lasting ? 0 : version),
                                           std::move(members)});
}

}  // namespace varno::schema
