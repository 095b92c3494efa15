#pragma once
// What every validation answers: success, or a failure with its diagnostics,
// plus which keys and items it evaluated (for `unevaluatedProperties` and
// `unevaluatedItems`) and a score that measures how close the value came to
// its schema. When every candidate of an `anyOf` or `oneOf` fails, the scores
// decide whose diagnostics the user sees (`keep_better_failure`).
//
// The score's counters and sets are known by other names where the value
// checks describe them; they are the same things:
//   value_checks / value_check_matches                literal_check_count / literal_match_count
//   single_value_checks / single_value_check_matches  single_literal_check_count / single_literal_match_count
//   type_checks / type_check_matches                  type_check_count / type_match_count
//   MemberSet::ConstMatched                           single_literal_keys
//   MemberSet::Valid                                  valid_property_keys
//   MemberSet::Evaluated                              property_keys
//   MemberSet::PresentRequired                        required_keys
//   MemberSet::ValidAdditional                        valid_extra_keys

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <tsl/ordered_set.h>

#include "varno-document/diagnostic.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/validation_error.hpp"

namespace varno::validate {

// A set that keeps its elements in the order they were first inserted.
template <class T, class Hash = std::hash<T>>
using InsertionOrderedSet = tsl::ordered_set<T, Hash, std::equal_to<T>, std::allocator<T>, std::vector<T>>;

// An insertion-ordered set made on its first insertion: most validations
// evaluate no key and no item, and their results are made and dropped by the
// thousand.
// Texts are looked up by view, without making a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class T>
class LazyOrderedSet {
  static constexpr bool kText = std::is_same_v<T, std::string>;

 public:
  using Set = tsl::ordered_set<T, std::conditional_t<kText, TextHash, std::hash<T>>,
                               std::conditional_t<kText, std::equal_to<>, std::equal_to<T>>, std::allocator<T>,
                               std::vector<T>>;

  LazyOrderedSet() = default;
  LazyOrderedSet(const LazyOrderedSet& other) : set_(other.set_ ? new Set(*other.set_) : nullptr) {}
  LazyOrderedSet& operator=(const LazyOrderedSet& other) {
    if (this != &other) set_.reset(other.set_ ? new Set(*other.set_) : nullptr);
    return *this;
  }
  LazyOrderedSet(LazyOrderedSet&&) noexcept = default;
  LazyOrderedSet& operator=(LazyOrderedSet&&) noexcept = default;

  bool insert(T value) {
    if (!set_) set_.reset(new Set());
    return set_->insert(std::move(value)).second;
  }
  template <class Key>
  bool contains(const Key& value) const {
    return set_ && set_->contains(value);
  }
  std::size_t size() const { return set_ ? set_->size() : 0; }
  bool empty() const { return size() == 0; }
  auto begin() const { return set_ ? set_->begin() : empty_set().begin(); }
  auto end() const { return set_ ? set_->end() : empty_set().end(); }

  // The union: these elements first, then the other's new ones in their order.
  void unite(const LazyOrderedSet& other) {
    for (const T& value : other) insert(value);
  }
  void unite(LazyOrderedSet&& other) {
    if (empty()) {
      set_ = std::move(other.set_);
      return;
    }
    unite(std::as_const(other));
  }

 private:
  static const Set& empty_set() {
    static const Set empty;
    return empty;
  }

  // A set is freed out of line, so that dropping a result without one (most
  // results) stays a test for null where it is dropped.
  struct Free {
    [[gnu::noinline]] void operator()(Set* set) const noexcept { delete set; }
  };
  std::unique_ptr<Set, Free> set_;
};

// The five sets of member paths that a table or array validation fills.
// Members are known by the hash of their accessor path: the sets are only
// counted, and a hash names its path as well as the path itself would.
enum class MemberSet : std::uint8_t {
  // Members counted in Evaluated that had single-value checks (`const`, a
  // one-value `enum`) and passed every one; a table member only when its own
  // validation found no error.
  ConstMatched,
  // Members validated as for Evaluated without failing with an error.
  Valid,
  // Members validated against a schema of their own: a `properties` entry or
  // a matching `patternProperties` pattern; an array item's `prefixItems`.
  Evaluated,
  // Keys named by `required` that the table holds.
  PresentRequired,
  // Members validated without an error against the schema for all further
  // members: `additionalProperties`; an array's `additionalItems` or `items`.
  ValidAdditional,
};
inline constexpr std::size_t kMemberSetCount = 5;

using MemberKey = std::uint64_t;

// The member sets of a score. Most scores never hold a member, so the sets
// are made only on the first insertion.
class MemberSets {
 public:
  MemberSets() = default;
  MemberSets(const MemberSets& other);
  MemberSets& operator=(const MemberSets& other);
  MemberSets(MemberSets&&) noexcept = default;
  MemberSets& operator=(MemberSets&&) noexcept = default;

  void insert(MemberSet set, MemberKey member);
  std::size_t size(MemberSet set) const;
  bool empty() const;
  // Adds every member of `other` to the same set here: the union, these
  // members first, then the other's new ones in their order.
  void unite(const MemberSets& other);
  void unite(MemberSets&& other);

 private:
  using Set = InsertionOrderedSet<MemberKey>;
  using Sets = std::array<Set, kMemberSetCount>;
  // Freed out of line, as LazyOrderedSet's set is.
  struct Free {
    void operator()(Sets* sets) const noexcept;
  };
  std::unique_ptr<Sets, Free> sets_;
};

struct EvaluationScore {
  MemberSets members;
  // Each `const` and each `enum` check counts one, and one match when passed.
  std::uint32_t value_checks = 0;
  std::uint32_t value_check_matches = 0;
  // The same for `const` and for an `enum` of exactly one value.
  std::uint32_t single_value_checks = 0;
  std::uint32_t single_value_check_matches = 0;
  // A type mismatch counts one check; a combinator candidate with an explicit
  // `type` counts one check, and one match when its kind admitted the value.
  std::uint32_t type_checks = 0;
  std::uint32_t type_check_matches = 0;

  bool all_value_checks_matched() const { return value_checks != 0 && value_checks == value_check_matches; }
  bool all_type_checks_matched() const { return type_checks != 0 && type_checks == type_check_matches; }
  // No counter above zero and no path in any set.
  bool empty() const;

  // Sums the counters and unites the sets.
  void merge(EvaluationScore&& other);
  // Unites the sets only; the counters stay. Used to take in a member's result.
  void merge_paths(const EvaluationScore& other);
  // Sums the counters only; the sets stay.
  void merge_counts(const EvaluationScore& other);
};

struct EvaluationState {
  LazyOrderedSet<std::string> evaluated_keys;
  LazyOrderedSet<std::size_t> evaluated_indices;
  EvaluationScore score;

  // The union of keys and of indices (these first, in order, then the other's
  // new ones), and the scores merged.
  void merge(EvaluationState&& other);
};

struct ValidationFailure {
  EvaluationState state;
  std::vector<document::Diagnostic> diagnostics;  // in the order found
  EvaluationScore score;
  // The value does not satisfy the schema: a finding at level Error, or a
  // check that failed though its finding was switched off. Clear when the
  // failure holds only warnings.
  bool has_error = false;
};

// Held in a union beside a flag rather than in a std::variant: results are
// made, moved and dropped for every value and candidate, and the variant's
// moves and resets went through an out-of-line visit each time. Here a
// success (most results) is moved and dropped in place, where the compiler
// sees the pointers a move leaves null; a failure's are out of line.
class ValidationResult {
 public:
  // A success with a new empty state.
  ValidationResult() : success_(true) { new (&state_) EvaluationState(); }
  ValidationResult(EvaluationState state) : success_(true) { new (&state_) EvaluationState(std::move(state)); }
  ValidationResult(ValidationFailure failure) : success_(false) { make_failure(std::move(failure)); }
  ValidationResult(ValidationResult&& other) noexcept : success_(other.success_) {
    if (success_) {
      new (&state_) EvaluationState(std::move(other.state_));
    } else {
      make_failure(std::move(other.failure_));
    }
  }
  ValidationResult(const ValidationResult& other) : success_(other.success_) {
    if (success_) {
      new (&state_) EvaluationState(other.state_);
    } else {
      make_failure(ValidationFailure(other.failure_));
    }
  }
  ValidationResult& operator=(ValidationResult&& other) noexcept {
    if (success_ && other.success_) {
      state_ = std::move(other.state_);
    } else if (this != &other) {
      assign_failure_side(std::move(other));
    }
    return *this;
  }
  ValidationResult& operator=(const ValidationResult& other) {
    if (this != &other) *this = ValidationResult(other);
    return *this;
  }
  ~ValidationResult() {
    if (success_) {
      state_.~EvaluationState();
    } else {
      drop_failure();
    }
  }

  bool is_success() const { return success_; }
  // Success, or a failure holding only warnings: what the combinators, `if`,
  // `not` and `contains` count as the value satisfying the schema.
  bool matches() const { return success_ || !failure_.has_error; }

  EvaluationState& state() { return success_ ? state_ : failure_.state; }
  const EvaluationState& state() const { return success_ ? state_ : failure_.state; }
  // For a success the score inside its state; for a failure the score it carries.
  const EvaluationScore& score() const { return success_ ? state_.score : failure_.score; }

  // Only on a failure.
  ValidationFailure& failure() { return failure_; }
  const ValidationFailure& failure() const { return failure_; }

 private:
  // Out of line: failures are few, and their parts many.
  [[gnu::noinline]] void make_failure(ValidationFailure&& failure) noexcept {
    new (&failure_) ValidationFailure(std::move(failure));
  }
  [[gnu::noinline]] void drop_failure() noexcept { failure_.~ValidationFailure(); }
  // A move assignment where either side is a failure.
  [[gnu::noinline]] void assign_failure_side(ValidationResult&& other) noexcept {
    if (!success_ && !other.success_) {
      failure_ = std::move(other.failure_);
      return;
    }
    if (success_) {
      state_.~EvaluationState();
    } else {
      failure_.~ValidationFailure();
    }
    success_ = other.success_;
    if (success_) {
      new (&state_) EvaluationState(std::move(other.state_));
    } else {
      new (&failure_) ValidationFailure(std::move(other.failure_));
    }
  }

  bool success_;
  union {
    EvaluationState state_;
    ValidationFailure failure_;
  };
};

// The "oneOf" and "anyOf" candidates of one table record against its table:
// the list's members as resolved, and each one's result in their order (none
// where the member did not apply). The table validation resolves and
// validates them first for the keys they evaluate; the combinator step then
// takes them from here instead of doing both a second time.
struct KeptCandidates {
  ResolvedMembers members;
  std::vector<std::optional<ValidationResult>> results;
};
struct CandidateResults {
  using Slots = std::optional<KeptCandidates>;
  Slots one_of;
  Slots any_of;
};

// Keeps in `best` whichever of the two failures is the better guess at what
// the user meant; on a tie the two are merged into `best`. A blank `best` (no
// error, no diagnostics, an empty score) always gives way to `candidate`.
void keep_better_failure(ValidationFailure& best, ValidationFailure candidate);

// Folds the result of a `then` or `else` branch into that of its `if`.
ValidationResult merge_validation_result_into(ValidationResult condition, ValidationResult branch);

// Puts `diagnostics` in front of the result's own; a success with any becomes
// a failure without an error.
ValidationResult failure_from_diagnostics(ValidationResult result, std::vector<document::Diagnostic> diagnostics);

// Combines two results of checks on the same value.
ValidationResult merge_validation_results(ValidationResult first, ValidationResult second);

// The diagnostics of the candidates of a combinator, one list per candidate:
// all of them in order, except that an "unused-noqa" finding stays (once)
// only when every candidate reported it with the same message and range.
// `another_without_findings` tells of a further candidate whose list, empty,
// is left out of `lists`: no such finding is then kept.
std::vector<document::Diagnostic> merge_candidate_diagnostics(std::vector<std::vector<document::Diagnostic>> lists,
                                                              bool another_without_findings = false);

}  // namespace varno::validate
