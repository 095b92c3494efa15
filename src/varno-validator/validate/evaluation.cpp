/*
 * Folds the outcomes of separate checks into one result and ranks failures when several candidates
 * of a combinator fail. A failure carries two scores: `failure.score`, which `compare_scores`
 * ranks by, and the one inside its state, which travels with the evaluated keys and indices.
 * Merging passes down from state to score to member sets, and each level empties its rvalue
 * argument where it can instead of copying. Order matters throughout, because sets and diagnostics
 * keep the first argument's entries ahead of the second's.
 */
#include "varno-validator/validate/evaluation.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace varno::validate {
namespace {

using document::Diagnostic;

constexpr std::string_view kUnusedNoqaCode = "unused-noqa";

// The union in `into`: its elements first, then those of `from` it lacked.
template <class Set>
void unite_sets(Set& into, const Set& from) {
  // Inserting an element already there changes nothing, so {a, b} united with {b, c} gives a, b,
  // c.
  for (const auto& element : from) into.insert(element);
}

// As above; when `into` is empty the other set is taken whole.
template <class Set>
void unite_sets(Set& into, Set&& from) {
  if (into.empty()) {
    into = std::move(from);
    return;
  }
  unite_sets(into, std::as_const(from));
}

// The first difference of the comparisons that rank two failures: positive
// when `a` is better, negative when `b` is, zero on a tie.
int compare_scores(const EvaluationScore& a, const EvaluationScore& b) {
  const auto flag = [](bool x, bool y) { return static_cast<int>(x) - static_cast<int>(y); };
  // Sizes are compared, not subtracted, because they are unsigned and 1 - 2 would wrap to a huge
  // number.
  const auto count = [&](MemberSet set) {
    const std::size_t x = a.members.size(set);
    const std::size_t y = b.members.size(set);
    return x == y ? 0 : (x > y ? 1 : -1);
  };
  if (const int c = flag(a.all_value_checks_matched(), b.all_value_checks_matched())) return c;
  if (const int c = count(MemberSet::ConstMatched)) return c;
  if (const int c = flag(a.all_type_checks_matched(), b.all_type_checks_matched())) return c;
  for (const MemberSet set : {MemberSet::Valid, MemberSet::Evaluated, MemberSet::PresentRequired,
                              MemberSet::ValidAdditional}) {
    if (const int c = count(set)) return c;
  }
  return 0;
}

// The state is not looked at, so a failure holding nothing but evaluated keys still counts as
// blank and loses them when replaced.
bool is_blank(const ValidationFailure& failure) {
  return !failure.has_error && failure.diagnostics.empty() && failure.score.empty();
}

void append(std::vector<Diagnostic>& into, std::vector<Diagnostic>&& from) {
  if (into.empty()) {
    into = std::move(from);
    return;
  }
  into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The level is left out: the same code, message and range at two levels is one finding.
bool same_finding(const Diagnostic& a, const Diagnostic& b) {
  return a.code == b.code && a.message == b.message && a.range == b.range;
}

bool holds_same_finding(const std::vector<Diagnostic>& list, const Diagnostic& finding) {
  return std::any_of(list.begin(), list.end(), [&](const Diagnostic& d) { return same_finding(d, finding); });
}

}  // namespace

void MemberSets::Free::operator()(Sets* sets) const noexcept { delete sets; }

MemberSets::MemberSets(const MemberSets& other) : sets_(other.sets_ ? new Sets(*other.sets_) : nullptr) {}

MemberSets& MemberSets::operator=(const MemberSets& other) {
  // The copy is complete before the move assignment frees the old sets, so an allocation that
  // throws leaves this object unchanged.
  if (this != &other) *this = MemberSets(other);
  return *this;
}

void MemberSets::insert(MemberSet set, MemberKey member) {
  if (!sets_) sets_.reset(new Sets());
  (*sets_)[static_cast<std::size_t>(set)].insert(member);
}

std::size_t MemberSets::size(MemberSet set) const {
  return sets_ ? (*sets_)[static_cast<std::size_t>(set)].size() : 0;
}

bool MemberSets::empty() const {
  // Sets that were allocated but hold nothing count as empty too, so the pointer alone does not
  // decide.
  return !sets_ || std::all_of(sets_->begin(), sets_->end(), [](const Set& s) { return s.empty(); });
}

void MemberSets::unite(const MemberSets& other) {
  if (!other.sets_) return;
  if (!sets_) {
    *this = other;
    return;
  }
  for (std::size_t i = 0; i < kMemberSetCount; ++i) unite_sets((*sets_)[i], (*other.sets_)[i]);
}

void MemberSets::unite(MemberSets&& other) {
  if (!other.sets_) return;
  if (!sets_) {
    // Takes over the whole allocation and leaves `other` null, which reads as empty.
    sets_ = std::move(other.sets_);
    return;
  }
  for (std::size_t i = 0; i < kMemberSetCount; ++i) unite_sets((*sets_)[i], std::move((*other.sets_)[i]));
}

bool EvaluationScore::empty() const {
  return value_checks == 0 && value_check_matches == 0 && single_value_checks == 0 &&
         single_value_check_matches == 0 && type_checks == 0 && type_check_matches == 0 && members.empty();
}

void EvaluationScore::merge(EvaluationScore&& other) {
  merge_counts(other);
  members.unite(std::move(other.members));
}

// A member's checks thus never alter whether the enclosing value's own value or type checks all
// matched.
void EvaluationScore::merge_paths(const EvaluationScore& other) { members.unite(other.members); }

void EvaluationScore::merge_counts(const EvaluationScore& other) {
  value_checks += other.value_checks;
  value_check_matches += other.value_check_matches;
  single_value_checks += other.single_value_checks;
  single_value_check_matches += other.single_value_check_matches;
  type_checks += other.type_checks;
  type_check_matches += other.type_check_matches;
}

void EvaluationState::merge(EvaluationState&& other) {
  evaluated_keys.unite(std::move(other.evaluated_keys));
  evaluated_indices.unite(std::move(other.evaluated_indices));
  score.merge(std::move(other.score));
}

void keep_better_failure(ValidationFailure& best, ValidationFailure candidate) {
  // This lets a caller start from a default failure: without it, a first candidate with an empty
  // score would tie and be merged instead of taken.
  if (is_blank(best)) {
    best = std::move(candidate);
    return;
  }
  const int comparison = compare_scores(best.score, candidate.score);
  if (comparison < 0) {
    best = std::move(candidate);
  } else if (comparison == 0) {
    // `best.score` stays as it is on a tie. Uniting the sets {x} and {y} would make 2 valid
    // members out of two candidates with 1 each, and the pair would then outrank a later candidate
    // with 1.
    append(best.diagnostics, std::move(candidate.diagnostics));
    best.has_error = best.has_error || candidate.has_error;
    best.state.merge(std::move(candidate.state));
  }
}

ValidationResult merge_validation_result_into(ValidationResult condition, ValidationResult branch) {
  // A branch that failed with an error evaluates nothing, so its keys and indices are dropped; its
  // diagnostics and its own score remain.
  if (!branch.is_success() && branch.failure().has_error) branch.state() = EvaluationState();
  // An `if` that does not match is no finding in itself: its diagnostics and state vanish and the
  // branch stands alone. An `if` with only warnings goes on to the merge below and keeps them.
  if (!condition.is_success() && condition.failure().has_error) return branch;
  return merge_validation_results(std::move(condition), std::move(branch));
}

ValidationResult failure_from_diagnostics(ValidationResult result, std::vector<Diagnostic> diagnostics) {
  if (result.is_success()) {
    if (diagnostics.empty()) return result;
    // With `has_error` false, `matches()` still answers true, so added warnings do not turn a
    // matching candidate into a rejected one.
    return ValidationFailure{std::move(result.state()), std::move(diagnostics), EvaluationScore(), false};
  }
  // Appends the old findings to the new list and then puts it back, which is what places the given
  // ones in front.
  append(diagnostics, std::move(result.failure().diagnostics));
  result.failure().diagnostics = std::move(diagnostics);
  return result;
}

ValidationResult merge_validation_results(ValidationResult first, ValidationResult second) {
  if (first.is_success() && second.is_success()) {
    first.state().merge(std::move(second.state()));
    return first;
  }
  if (first.is_success() || second.is_success()) {
    ValidationResult& failure = first.is_success() ? second : first;
    ValidationResult& success = first.is_success() ? first : second;
    // The success's score lands in `failure.state.score`, not in `failure.score`, so checks that
    // passed here do not raise the failure's rank.
    failure.state().merge(std::move(success.state()));
    // `failure` is a reference, so without the explicit move the whole result would be copied.
    return std::move(failure);
  }
  ValidationFailure& a = first.failure();
  ValidationFailure& b = second.failure();
  append(a.diagnostics, std::move(b.diagnostics));
  a.score.merge(std::move(b.score));
  a.has_error = a.has_error || b.has_error;
  a.state.merge(std::move(b.state));
  return first;
}

std::vector<Diagnostic> merge_candidate_diagnostics(std::vector<std::vector<Diagnostic>> lists,
                                                    bool another_without_findings) {
  std::vector<Diagnostic> merged;
  const bool any_unused_noqa = std::any_of(lists.begin(), lists.end(), [](const std::vector<Diagnostic>& list) {
    return std::any_of(list.begin(), list.end(), [](const Diagnostic& d) { return d.code == kUnusedNoqaCode; });
  });
  // Without such a finding nothing has to be compared across lists, so they can be moved out one
  // after another.
  if (!any_unused_noqa) {
    for (auto& list : lists) append(merged, std::move(list));
    return merged;
  }
  // An "unused-noqa" finding is kept only when every candidate has it, and
  // then only its first occurrence.
  std::vector<const Diagnostic*> kept_noqa;
  for (const auto& list : lists) {
    for (const Diagnostic& d : list) {
      if (d.code != kUnusedNoqaCode) {
        // Copied, not moved: later rounds still search all the lists, and `kept_noqa` points into
        // them.
        merged.push_back(d);
        continue;
      }
      const bool seen = std::any_of(kept_noqa.begin(), kept_noqa.end(),
                                    [&](const Diagnostic* k) { return same_finding(*k, d); });
      // With U as the noqa finding, lists {U, A} and {U, B} give U, A, B, while {U, A} and {B}
      // give A, B.
      const bool in_every_list =
          !another_without_findings && std::all_of(lists.begin(), lists.end(), [&](const std::vector<Diagnostic>& other) {
            return holds_same_finding(other, d);
          });
      if (!seen && in_every_list) {
        kept_noqa.push_back(&d);
        merged.push_back(d);
      }
    }
  }
  return merged;
}

}  // namespace varno::validate
