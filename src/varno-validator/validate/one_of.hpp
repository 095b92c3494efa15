/*
 * Tries a value against the members of a `oneOf` and folds the trials into one result. The
 * schema's own part is validated first, and its outcome is combined with what the members give.
 * Members are then resolved and tried, and the number of matches picks the road: a single match
 * passes its result on, several give a finding of their own, none hands over the best failure.
 */
#pragma once
// "oneOf": the value must meet exactly one member. Every member is tried and
// the matches counted; with none, the closest member reports its findings,
// chosen as for "anyOf".

#include <utility>
#include <vector>

#include "varno-validator/validate/composite_own_part.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

template <class Kind>
ValidationResult validate_one_of(const Subject<Kind>& subject, const schema::OneOfSchema& one_of,
                                 const CurrentSchema& in_force, CandidateResults::Slots* known) {
  CompositeOwnPart own = validate_composite_own_part(subject, one_of, in_force);
  std::optional<ResolvedMembers> members = candidate_members(one_of.schemas, in_force, subject.context(), known);
  if (!members) return std::move(own).alone();
  append_resolution_warnings(own.findings, members->errors, subject.range(), subject.rules);

  const std::size_t total = members->schemas().size();
  if (total == 0) {
    // Where members failed to resolve, the warnings appended above already tell why nothing could
    // be tried, so this error is kept for an empty list.
    if (members->errors.empty()) {
      push_error_rule_diagnostic(kind::OneOfNoMatch{0}, subject.range(), config::SeverityLevel::Error, own.findings);
      own.has_error = true;
    }
    return ValidationFailure{std::move(own.state), std::move(own.findings), EvaluationScore(), own.has_error};
  }
  std::vector<ValidationResult> kept;
  kept.reserve(total);
  std::size_t matches = 0;
  for (std::optional<ValidationResult>& result : candidate_trials(subject, members->schemas(), known, true)) {
    // A trial without a result is neither match nor failure, though `total` still counts it.
    if (!result) continue;
    matches += result->matches();
    kept.push_back(std::move(*result));
  }
  if (matches == 1) {
    for (ValidationResult& result : kept) {
      if (!result.matches()) continue;
      if (result.is_success()) {
        EvaluationState state = std::move(result.state());
        state.merge(std::move(own.state));
        // Findings of the own part, even mere warnings, have to travel in a failure, since a
        // success returns only state.
        if (own.findings.empty() && !own.has_error) return state;
        return ValidationFailure{std::move(state), std::move(own.findings), EvaluationScore(), own.has_error};
      }
      // A match with warnings keeps its own flag, which is clear.
      return with_own_part_in_front(std::move(result.failure()), std::move(own));
    }
  }
  if (matches > 1) {
    const auto& rule = common_rule(subject.rules, &comment_directive::CommonLintRules::one_of_multiple_match);
    push_error_rule_diagnostic(kind::OneOfMultipleMatch{total, matches}, subject.range(),
                               comment_directive::rule_level(rule), own.findings);
    // The flag is set outright, so matching 2 of 3 members fails the value even when the rule is
    // switched off.
    return ValidationFailure{std::move(own.state), std::move(own.findings), EvaluationScore(), true};
  }
  ValidationFailure best;
  // With no match, each kept result is a failure, so `failure()` can be read unchecked.
  for (ValidationResult& result : kept) keep_better_failure(best, std::move(result.failure()));
  if (best.diagnostics.empty() && one_of.deprecation.is_deprecated()) {
    push_deprecated_warning(best.diagnostics, one_of.deprecation, subject.path, subject.range(), in_force,
                            subject.run, subject.rules);
  }
  return with_own_part_in_front(std::move(best), std::move(own));
}

}  // namespace varno::validate
