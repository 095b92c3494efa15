#pragma once
// What one validation walk carries from value to value besides the schema in
// force: the run's schema context, the accessor path of the value being
// validated, the compiled patterns of the run's schemas, and the per-type
// schemas built from schema nodes.
//
// The path lives in one vector that the walk writes its steps into; a
// value's path is a prefix of it, named by its length, so that nested
// validations neither copy paths nor hold pointers that a deeper step could
// move. The steps past a path's end are left from the values walked before
// and are written over, so that a key goes into the room an earlier key had
// instead of a string made for it. Each
// path also carries a hash of its steps, the place half of the key under
// which the run records what it is validating where.

#include <cstdint>
#include <map>
#include <tuple>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/mix_hash.hpp"
#include "platform/regex.hpp"
#include "platform/stack_room.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-document/tree_arena.hpp"
#include "varno-accessor/accessor.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

using AccessorSpan = std::span<const accessor::Accessor>;

class ValuePath {
 public:
  AccessorSpan accessors() const { return {storage_->data(), depth_}; }
  std::size_t depth() const { return depth_; }
  std::uint64_t hash() const { return hash_; }
  bool empty() const { return depth_ == 0; }
  // Whether the value stands directly inside an array.
  bool ends_with_index() const { return depth_ > 0 && (*storage_)[depth_ - 1].is_index(); }
  // The hash of the path of a child at `step`, as the child's own path has it.
  std::uint64_t child_hash(const accessor::Accessor& step) const;
  // An owned copy of the steps, for messages.
  std::vector<accessor::Accessor> to_owned() const { return {storage_->begin(), storage_->begin() + depth_}; }

 private:
  friend class ChildPath;
  friend class ValidationRun;
  ValuePath(std::vector<accessor::Accessor>* storage, std::size_t depth, std::uint64_t hash)
      : storage_(storage), depth_(depth), hash_(hash) {}

  std::vector<accessor::Accessor>* storage_;
  std::size_t depth_;
  std::uint64_t hash_;
};

// The path of a child while it is validated: the parent's path and one step.
class ChildPath {
 public:
  ChildPath(const ValuePath& parent, accessor::Accessor step);
  // For a key step whose hash (schema::StringKeyHash, the hash property maps
  // file keys under) the caller already has.
  ChildPath(const ValuePath& parent, accessor::Accessor step, std::size_t key_hash);
  // For a key step, whose text goes into the room the step held before.
  ChildPath(const ValuePath& parent, std::string_view key, std::size_t key_hash);
  ChildPath(const ChildPath&) = delete;
  ChildPath& operator=(const ChildPath&) = delete;

  const ValuePath& path() const { return path_; }
  operator const ValuePath&() const { return path_; }

 private:
  ValuePath path_;
};

class ValidationRun {
 public:
  // A run walks one document, whose size sets the run's step budget.
  ValidationRun(SchemaContext& context, const document::DocumentTreeTable& document);
  ValidationRun(const ValidationRun&) = delete;
  ValidationRun& operator=(const ValidationRun&) = delete;

  SchemaContext& context() { return context_; }
  const SchemaContext& context() const { return context_; }
  const DocumentSchema* root_schema() const { return context_.root_schema.get(); }
  // The root document schema's "x-varno-string-formats"; null without one.
  const schema::StringFormats* string_formats() const;

  ValuePath root_path() { return ValuePath(&path_, 0, kRootHash); }
  platform::RegexCache& patterns() { return patterns_; }
  // The compiled pattern of a schema's `text` from the run's patterns, or
  // null when it does not compile. Each text is remembered by where it lies,
  // with a copy that tells it from another text later put in the same place,
  // so that a pattern checked again for many values is not hashed and looked
  // up again each time.
  const platform::Regex* find_pattern(std::string_view text);
  // Where the run keeps the directive lists it joins.
  document::TreeArena& arena() { return arena_; }
  // The stack the walk runs on, which each level checks for room.
  platform::StackBound& stack_bound() { return stack_bound_; }

  // The schema of one JSON type built from a node (the kind schema reading of
  // the schema model), once per node and type in a run, so that validations
  // of many values against the same node share one schema and what it
  // resolves.
  schema::ValueSchemaPtr kind_schema(const schema::SchemaNodePtr& node, schema::JsonSchemaType type);

  // Whether `schema` was found to stay in force for values of JSON type
  // `type` validated by a kind whose own forms `own_forms` names (see
  // derive_type_schema), and remembering that it does. That depends on the
  // schema's node and value schema alone, both unchanging; whoever remembers
  // them keeps the two alive, so that their addresses name them as long as
  // the fact is kept. Values of one schema meet this question by the
  // thousand.
  //
  // Facts about schemas of the built-in documents, which live as long as
  // the process, are kept on the thread for the runs that follow (when the
  // run's resolution memo draws on the thread, which tells those documents
  // apart): a small document meets most of them once per run, so only facts
  // that outlast the run spare the question. Other facts stay with the run.
  using OwnFormsTest = bool (*)(schema::ValueSchema::Kind kind);
  bool type_schema_stays(const CurrentSchema& schema, schema::JsonSchemaType type, OwnFormsTest own_forms) {
    const StayingKey key{schema.node.get(), schema.value_schema.get(), own_forms, type};
    // Nothing is remembered before the first schema is (a run without a
    // schema sets up nothing for it). The schemas asked about last, by a slot
    // each, stand in front of the sets.
    if (recent_staying_.empty()) {
      if (thread_staying_ == nullptr || thread_staying_->empty()) return false;
      recent_staying_.resize(kRecentStaying);
    }
    StayingKey& recent = recent_staying_[recent_slot(key)];
    if (recent == key) return true;
    if (!(thread_staying_ != nullptr && thread_staying_->contains(key)) && !staying_.contains(key)) return false;
    recent = key;
    return true;
  }
  void remember_type_schema_stays(const CurrentSchema& schema, schema::JsonSchemaType type, OwnFormsTest own_forms);
  // How many such facts this thread keeps for later runs.
  static std::size_t thread_staying_count();

  // The configured sub-schemas the walk switched to, innermost last: the
  // place (path depth and hash) and the schema.
  struct SubschemaMark {
    std::size_t depth;
    std::uint64_t path_hash;
    const schema::ValueSchema* schema;
  };
  std::vector<SubschemaMark>& subschema_marks() { return subschema_marks_; }

  // Sets one of the run's flags while it lives and gives it back its value
  // after; the scopes below name the flag each sets.
  class FlagScope {
   public:
    FlagScope(ValidationRun& run, bool ValidationRun::*flag, bool value)
        : run_(run), flag_(flag), saved_(std::exchange(run.*flag, value)) {}
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { run_.*flag_ = saved_; }

   private:
    ValidationRun& run_;
    bool ValidationRun::*flag_;
    bool saved_;
  };

  // Whether the scores of this part of the walk may be compared: only below
  // a candidate of an "anyOf" or "oneOf" does a score's member count decide
  // anything, so only there are members recorded, or taken in from the
  // values' own results. Not where only the verdict is read, nor while
  // candidates are tried without texts: what the closest failure says is
  // thrown away there, or found again when each failure is validated anew.
  bool scores_members() const { return candidates_ > 0 && !verdict_only_ && !trying_; }
  // Whether a candidate of an "anyOf" or "oneOf" is being validated further
  // up: only then may the scores made here be compared.
  bool below_candidate() const { return candidates_ > 0; }
  class CandidateScope {
   public:
    explicit CandidateScope(ValidationRun& run) : run_(run) { ++run_.candidates_; }
    CandidateScope(const CandidateScope&) = delete;
    CandidateScope& operator=(const CandidateScope&) = delete;
    ~CandidateScope() { --run_.candidates_; }

   private:
    ValidationRun& run_;
  };

  // Whether the validation now starting has its result's evaluated keys and
  // items read: a value's own validation against another schema (a member,
  // a branch, a dependent schema) has them read; a child's validation for its
  // parent does not, and an "anyOf" or "oneOf" candidate only when its
  // combinator's result has. The table validation needs the whole set only then.
  bool states_wanted() const { return states_wanted_; }
  class StatesScope : FlagScope {
   public:
    StatesScope(ValidationRun& run, bool wanted) : FlagScope(run, &ValidationRun::states_wanted_, wanted) {}
  };

  // Whether only the verdict of the validation now running is read: below a
  // "not", and below an "if" while its branch is chosen, nothing but whether
  // the value matched is kept. There a table's validation may stop as soon as
  // it knows the table fails, and findings are made without their text. A
  // failed result's findings, state and score are then incomplete; a
  // matching result's state is whole, as the keys it evaluates may still
  // decide an "unevaluatedProperties" further up.
  bool verdict_only() const { return verdict_only_; }
  // Whether a failure of the validation now running is read for nothing but
  // being a failure: where only the verdict is read, and while candidates are
  // tried (a failing candidate is dropped when another matches, and
  // validated again in full when none does). A table may then stop as soon
  // as it knows it fails; a matching result is always made whole.
  bool stops_at_failure() const { return verdict_only_ || trying_; }
  // Whether findings made now get their message text (see
  // set_finding_texts). The run keeps the setting, so that the walk reads it
  // without asking the thread for it, and hands on to the thread, where
  // findings are made, only the changes.
  bool finding_texts() const { return texts_; }
  class TextsScope {
   public:
    TextsScope(ValidationRun& run, bool wanted) : run_(run), saved_(run.texts_) {
      if (wanted != saved_) {
        run_.texts_ = wanted;
        set_finding_texts(wanted);
      }
    }
    TextsScope(const TextsScope&) = delete;
    TextsScope& operator=(const TextsScope&) = delete;
    ~TextsScope() {
      if (run_.texts_ != saved_) {
        run_.texts_ = saved_;
        set_finding_texts(saved_);
      }
    }

   private:
    ValidationRun& run_;
    bool saved_;
  };
  class VerdictScope : FlagScope {
   public:
    explicit VerdictScope(ValidationRun& run)
        : FlagScope(run, &ValidationRun::verdict_only_, true), texts_(run, false) {}

   private:
    TextsScope texts_;
  };

  // Whether the candidates of an "anyOf" or "oneOf" are first tried without
  // finding texts (see candidate_trials). Not while a candidate is validated
  // again for its texts: the candidates nested in it are then validated with
  // their texts at once, so that nesting does not repeat the work at every
  // level.
  bool tries_candidates() const { return tries_candidates_; }
  // While it lives, candidates are being tried: see scores_members.
  class TrialScope : FlagScope {
   public:
    explicit TrialScope(ValidationRun& run) : FlagScope(run, &ValidationRun::trying_, true) {}
  };
  // While it lives, candidates are validated with their texts at once.
  class RevalidationScope : FlagScope {
   public:
    explicit RevalidationScope(ValidationRun& run) : FlagScope(run, &ValidationRun::tries_candidates_, false) {}
  };

  // Whether a strict-mode finding made now is dropped before anyone reads
  // it: below the combinators of a table record, whose result loses every
  // such finding (validate_table), they are still made, as their presence
  // decides what a result is, but without their text.
  bool drops_strict_findings() const { return drops_strict_; }
  class StrictDroppedScope : FlagScope {
   public:
    explicit StrictDroppedScope(ValidationRun& run) : FlagScope(run, &ValidationRun::drops_strict_, true) {}
  };

  // Counts one step of the walk: a value's validation against one schema, or
  // one candidate of an "anyOf" or "oneOf". Where several members of a
  // combinator each descend into the value's children, the steps multiply at
  // every level of nesting, so a small document can take hours; past the
  // run's budget the run ends as an internal failure instead.
  void count_step() {
    if (++steps_ > step_budget_) widen_step_budget();
  }

  // Enters the validation of the value at `path` against `schema`; none
  // when it is in progress already further up. A schema read from a schema
  // object is known by that object and its kind: resolving a reference anew
  // may build its records anew, and a reference that leads back to where it
  // stands must still be recognised. The caller keeps `schema` alive while
  // the entry stands.
  std::optional<schema::InProgressEntry> enter(const CurrentSchema& schema, const ValuePath& path);

 private:
  static constexpr std::uint64_t kRootHash = 0x6a09e667f3bcc908ULL;
  static constexpr std::uint64_t kBaseSteps = 100'000;
  static constexpr std::uint64_t kStepsPerValue = 200;

  // The budget is a fixed part until a walk passes it; then, once, the part
  // for each value and key of the document is added (far more than any real
  // document needs for its size), so that only long walks pay for counting
  // the document. Past that, the run fails.
  void widen_step_budget();

  SchemaContext& context_;
  const document::DocumentTreeTable& document_;
  std::vector<accessor::Accessor> path_;
  platform::RegexCache patterns_;  // behind the process's shared patterns
  struct PatternAt {
    std::string text;
    const platform::Regex* regex;
  };
  std::unordered_map<const char*, PatternAt> patterns_at_;
  document::TreeArena arena_;
  platform::StackBound stack_bound_;
  struct KindSchema {
    schema::SchemaNodePtr node;  // kept alive, so its address names it for the whole run
    schema::ValueSchemaPtr schema;
  };
  using KindSchemaKey = std::tuple<const void*, std::uint8_t, schema::JsonSchemaType>;
  std::map<KindSchemaKey, KindSchema> kind_schemas_;
  std::vector<SubschemaMark> subschema_marks_;
  struct StayingKey {
    const void* node;
    const void* value_schema;
    OwnFormsTest own_forms;
    schema::JsonSchemaType type;
    friend bool operator==(const StayingKey&, const StayingKey&) = default;
  };
  // The three words and the type folded in one after the other, then mixed
  // once: enough to spread the keys over the table, which compares them
  // whole. The node is folded into a seed of its own before the value schema
  // is: the two records of a schema often lie a like distance apart, and
  // their two addresses joined straight away gave many keys one hash.
  static std::size_t staying_hash(const StayingKey& key) noexcept {
    const auto word = [](const void* address) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)); };
    const auto forms = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key.own_forms));
    std::uint64_t hash = platform::fold_hash(platform::fold_hash(0, word(key.node)), word(key.value_schema));
    hash = platform::fold_hash(hash, forms);
    hash = platform::fold_hash(hash, static_cast<std::uint64_t>(key.type));
    return static_cast<std::size_t>(platform::mix_hash(hash));
  }
  struct StayingSchema {
    schema::SchemaNodePtr node;
    schema::ValueSchemaPtr value_schema;
  };
  // Remembered keys, in an open-addressed table of a power-of-two size kept
  // at most half full (an empty slot has no node), with the schemas they
  // name kept alive beside it: a run remembers a few hundred of them, and one
  // allocation per key cost more than the lookups they save.
  class StayingSet {
   public:
    bool empty() const noexcept { return kept_.empty(); }
    std::size_t size() const noexcept { return kept_.size(); }
    bool contains(const StayingKey& key) const noexcept {
      if (table_.empty()) return false;
      const std::size_t mask = table_.size() - 1;
      for (std::size_t slot = staying_hash(key) & mask;; slot = (slot + 1) & mask) {
        const StayingKey& held = table_[slot];
        if (held.node == nullptr) return false;
        if (held == key) return true;
      }
    }
    // Adds the key of `schema` unless it is there.
    void insert(const StayingKey& key, const CurrentSchema& schema);

   private:
    // Makes the table twice as large (or its first size), keeping its keys.
    void grow();
    std::vector<StayingKey> table_;
    std::vector<StayingSchema> kept_;
  };
  static constexpr std::size_t kFirstStayingSlots = 512;
  // The thread's facts take no more keys than this: the built-in documents
  // have a fixed number of schemas, which it holds many times over; should
  // anything make it grow past that, later facts stay with their runs.
  static constexpr std::size_t kMaxThreadStaying = 1 << 14;
  static StayingSet& thread_staying();
  // Whether a fact about `schema` may be kept on the thread: its definitions
  // belong to a built-in document, and its value schema is none this run
  // built.
  bool lasting_staying(const CurrentSchema& schema) const;
  StayingSet staying_;
  StayingSet* thread_staying_ = nullptr;  // set when the memo draws on the thread
  // Keys of the sets only (a key without a node is never asked about); made
  // when the first is remembered or found.
  static constexpr std::size_t kRecentStaying = 64;
  std::vector<StayingKey> recent_staying_;
  static std::size_t recent_slot(const StayingKey& key) {
    const auto node = reinterpret_cast<std::uintptr_t>(key.node);
    const auto value_schema = reinterpret_cast<std::uintptr_t>(key.value_schema);
    return ((node >> 4) ^ (value_schema >> 6) ^ static_cast<std::size_t>(key.type)) % kRecentStaying;
  }
  std::size_t candidates_ = 0;  // candidates of "anyOf" and "oneOf" being validated
  bool states_wanted_ = true;
  bool verdict_only_ = false;
  bool tries_candidates_ = true;
  bool drops_strict_ = false;
  bool trying_ = false;
  bool texts_;  // taken from the thread when the run starts
  std::uint64_t steps_ = 0;
  std::uint64_t step_budget_ = kBaseSteps;
  bool budget_widened_ = false;
};

}  // namespace varno::validate
