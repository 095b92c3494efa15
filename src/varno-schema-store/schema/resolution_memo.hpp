#pragma once
// What the entries of a run's schemas resolved to, kept for the rest of the
// run. A walk meets the same entry (a property, an "items" schema, a member
// list) at the same place once per value it validates, and resolving it anew
// each time (copying the entry out under its lock, following the reference,
// building the current schema with its scope list) costs more than the
// checks it serves.
//
// An answer depends on the entry and on the place it is resolved at: the
// definitions, the base URI, the scope list and the strict setting of the
// schema that holds it. Places are told apart by the identity of those
// records, which the schemas of a run share (a place rebuilt with equal
// contents is only a miss). Every key keeps the records it names alive, so
// that no other record takes their address while the key stands. Answers are
// kept under the store's resource-registry version as well: a document
// loaded later in the run may change what a reference finds. Store errors
// are not kept; the entry is resolved again and reports them again.
//
// Entries are never dropped during a run, so a borrowed answer stays valid
// as long as the memo.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "varno-schema-store/schema/current_schema.hpp"

namespace varno::schema {

class ResolutionMemo {
 public:
  using Members = std::shared_ptr<const std::vector<CurrentSchema>>;

  // What a lookup found: the answer kept, if any, and whether the same
  // entry was looked up at the same place before. An answer is kept only
  // from its second lookup on: most entries of a small document are met
  // once, and keeping those would cost more than resolving them.
  template <class Answer>
  struct Lookup {
    std::uint64_t hash;
    const Answer* kept;  // null when none is kept
    bool seen;
  };

  // The answer for the entry at (`slot`, `key`) at the place of `referrer`:
  // the schema, or none when the entry leads to no schema.
  Lookup<std::optional<CurrentSchema>> find(const void* slot, std::string_view key, const CurrentSchema& referrer,
                                            std::uint64_t version);
  const std::optional<CurrentSchema>& store(const Lookup<std::optional<CurrentSchema>>& lookup,
                                            std::shared_ptr<const void> slot, std::string_view key,
                                            const CurrentSchema& referrer, std::uint64_t version,
                                            std::optional<CurrentSchema> answer);

  // The resolved members of a list at the place of `referrer`.
  Lookup<Members> find_members(const void* list, const CurrentSchema& referrer, std::uint64_t version);
  void store_members(const Lookup<Members>& lookup, std::shared_ptr<const void> list, const CurrentSchema& referrer,
                     std::uint64_t version, Members members);

 private:
  struct Key {
    std::shared_ptr<const void> slot;
    std::string key;
    SchemaTablePtr definitions;
    UrlPtr base_uri;
    ScopeUris scope_uris;
    std::optional<bool> strict;
    std::uint64_t version;

    bool names(const void* other_slot, std::string_view other_key, const CurrentSchema& referrer,
               std::uint64_t other_version) const;
  };
  template <class Answer>
  struct Entry {
    Key key;
    Answer answer;
  };

  static std::uint64_t hash(const void* slot, std::string_view key, const CurrentSchema& referrer,
                            std::uint64_t version);
  static Key key_of(std::shared_ptr<const void> slot, std::string_view key, const CurrentSchema& referrer,
                    std::uint64_t version);
  // Records the hash of a lookup that found nothing; whether it was there.
  bool sighted(std::uint64_t hash);

  std::unordered_multimap<std::uint64_t, Entry<std::optional<CurrentSchema>>> entries_;
  std::unordered_multimap<std::uint64_t, Entry<Members>> members_;
  // The hashes of lookups that found nothing, open-addressed (0 marks a free
  // slot; a hash of 0 is taken as 1). Two entries with one hash only make
  // the second be kept at its first lookup.
  std::vector<std::uint64_t> sightings_;
  std::size_t sighting_count_ = 0;
};

}  // namespace varno::schema
