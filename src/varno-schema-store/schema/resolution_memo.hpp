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
//
// A run may also draw on answers kept on its thread from earlier runs, for
// entries of documents that live as long as the process (the built-in
// ones): a small document meets most entries once, so only answers that
// outlast the run spare their resolution. Such an answer is the same for
// every run whose store has no resources of its own, as long as none are
// registered: what it finds then comes from the process-wide documents
// alone. The run's memo is told the store and its registry version at that
// point, and which definitions tables are process-wide; it looks in the
// thread's table only while the store keeps that version, for a place whose
// definitions are process-wide, and keeps an answer there only when what it
// leads to is process-wide too (else the answer stays with the run), so that
// the thread's table holds only records that live anyway and grows no
// further once every such entry has been met at every place.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    bool lasting = false;  // looked up in the thread's table
  };

  // Whether a definitions table belongs to a document that lives as long as
  // the process.
  using LastingTables = std::function<bool(const SchemaTable*)>;

  // A memo of the run alone.
  ResolutionMemo() = default;
  // A memo that also draws on the thread's answers while `store`'s registry
  // keeps `clean_version`, the version of a registry that holds nothing.
  ResolutionMemo(const SchemaSource& store, std::uint64_t clean_version, LastingTables lasting);

  // How many answers this thread keeps for later runs.
  static std::size_t thread_answer_count();

  // Whether this memo draws on the thread's answers, and so knows which
  // definitions tables are process-wide.
  bool draws_on_thread() const { return thread_ != nullptr; }
  // Whether `definitions` belongs to a document that lives as long as the
  // process; no for a memo that does not draw on the thread.
  bool lasting_definitions(const SchemaTable* definitions);

  // The answer for the entry at (`slot`, `key`) at the place of `referrer`:
  // the schema, or none when the entry leads to no schema.
  Lookup<std::optional<CurrentSchema>> find(const void* slot, std::string_view key, const CurrentSchema& referrer,
                                            std::uint64_t version);
  // The same, with `key_hash` the key's StringKeyHash, which the caller
  // already has (the hash a property map files the key under).
  Lookup<std::optional<CurrentSchema>> find(const void* slot, std::string_view key, std::size_t key_hash,
                                            const CurrentSchema& referrer, std::uint64_t version);
  const std::optional<CurrentSchema>& store(const Lookup<std::optional<CurrentSchema>>& lookup,
                                            std::shared_ptr<const void> slot, std::string_view key,
                                            const CurrentSchema& referrer, std::uint64_t version,
                                            std::optional<CurrentSchema> answer);

  // The resolved members of a list at the place of `referrer`.
  Lookup<Members> find_members(const void* list, const CurrentSchema& referrer, std::uint64_t version);
  void store_members(const Lookup<Members>& lookup, std::shared_ptr<const void> list, const CurrentSchema& referrer,
                     std::uint64_t version, Members members);

 private:
  // The fields a lookup compares come first, the raw identities before the
  // key's text, so that a match is told within the entry's first line.
  struct Key {
    std::shared_ptr<const void> slot;
    std::uint64_t version;
    SchemaTablePtr definitions;
    UrlPtr base_uri;
    std::optional<bool> strict;
    ScopeUris scope_uris;
    std::string key;

    bool names(const void* other_slot, std::string_view other_key, const CurrentSchema& referrer,
               std::uint64_t other_version) const;
  };
  template <class Answer>
  struct Entry {
    Key key;
    Answer answer;
  };

  // Answers by the hash of their key, open-addressed: a slot holds an
  // entry's hash and address, so a probe reads the slot array and then only
  // the entries whose hash is the one looked for. Entries sharing a hash
  // (different keys, or the same key stored twice) sit in later slots of
  // the same probe. Each entry is allocated on its own and never moves, so
  // a borrowed answer stays.
  template <class Answer>
  class AnswerTable {
   public:
    const Answer* find(std::uint64_t hash, const void* slot, std::string_view key, const CurrentSchema& referrer,
                       std::uint64_t version) const;
    const Answer& insert(std::uint64_t hash, Entry<Answer> entry);
    std::size_t size() const { return entries_.size(); }

   private:
    struct Slot {
      std::uint64_t hash = 0;
      const Entry<Answer>* entry = nullptr;  // null marks a free slot
    };
    void place(const Slot& slot);

    std::vector<Slot> slots_;  // a power of two long, at most half full
    std::vector<std::unique_ptr<const Entry<Answer>>> entries_;
  };

  static std::uint64_t hash(const void* slot, std::string_view key, std::size_t key_hash,
                            const CurrentSchema& referrer, std::uint64_t version);
  static Key key_of(std::shared_ptr<const void> slot, std::string_view key, const CurrentSchema& referrer,
                    std::uint64_t version);
  // Records the hash of a lookup that found nothing; whether it was there.
  bool sighted(std::uint64_t hash);

  struct Tables {
    AnswerTable<std::optional<CurrentSchema>> entries;
    AnswerTable<Members> members;
  };
  // The answers kept on this thread for the runs that follow. The built-in
  // documents have a fixed number of entries and places, which a table of
  // this size holds many times over; should anything make it grow past
  // that, later answers stay with their runs.
  static constexpr std::size_t kMaxThreadAnswers = 1 << 14;
  static Tables& thread_tables();

  // Whether the thread's table serves a lookup at the place of `referrer`.
  bool lasting_at(const CurrentSchema& referrer, std::uint64_t version);
  // Whether an answer found there may be kept in the thread's table.
  bool lasting_answer(const std::optional<CurrentSchema>& answer) const;
  bool lasting_answer(const Members& members) const;
  // Whether the store's registry still holds nothing and the thread's table
  // takes more answers.
  bool still_clean() const;

  AnswerTable<std::optional<CurrentSchema>> entries_;
  AnswerTable<Members> members_;
  const SchemaSource* store_ = nullptr;  // set when the thread's table is drawn on
  std::uint64_t clean_version_ = 0;
  LastingTables lasting_;
  Tables* thread_ = nullptr;
  // The definitions table last asked about and the answer: a walk asks for
  // the tables of one or two documents again and again. A process-wide
  // table never goes, so no other table takes its address while the answer
  // is yes; a no only costs a miss.
  const SchemaTable* last_asked_ = nullptr;
  bool last_lasting_ = false;
  // The hashes of lookups that found nothing, open-addressed (0 marks a free
  // slot; a hash of 0 is taken as 1). Two entries with one hash only make
  // the second be kept at its first lookup.
  std::vector<std::uint64_t> sightings_;
  std::size_t sighting_count_ = 0;
};

}  // namespace varno::schema
