#pragma once
// "anyOf": the value must meet at least one member. Every member is tried.
// When none matches, the member that came closest by its score
// (`keep_better_failure`) reports its findings: the one the user most likely
// meant. The composite's own "not" and "if"/"then"/"else" come first.

#include <utility>
#include <vector>

#include "varno-validator/validate/composite_own_part.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

template <class Kind>
ValidationResult validate_any_of(const Subject<Kind>& subject, const schema::AnyOfSchema& any_of,
                                 const CurrentSchema& in_force, CandidateResults::Slots* known) {
  CompositeOwnPart own = validate_composite_own_part(subject, any_of, in_force);
  std::optional<ResolvedMembers> members = candidate_members(any_of.schemas, in_force, subject.context(), known);
  if (!members) return std::move(own).alone();
  append_resolution_warnings(own.findings, members->errors, subject.range(), subject.rules);

  bool matched = false;
  // The own state is read again only through `merged`.
  EvaluationState merged = std::move(own.state);
  // The findings of the matches that have any; whether a match had none is
  // kept apart, so that the usual match without findings makes no list.
  std::vector<std::vector<document::Diagnostic>> matched_lists;
  bool matched_without_findings = false;
  ValidationFailure best;
  for (std::optional<ValidationResult>& result : candidate_trials(subject, members->schemas(), known, false)) {
    if (!result) continue;
    if (result->is_success()) {
      matched = true;
      merged.merge(std::move(result->state()));
      matched_without_findings = true;
    } else if (!result->failure().has_error) {
      matched = true;
      merged.merge(std::move(result->failure().state));
      if (result->failure().diagnostics.empty()) {
        matched_without_findings = true;
      } else {
        matched_lists.push_back(std::move(result->failure().diagnostics));
      }
    } else if (!matched) {
      // Once a member matches, no failure is reported.
      keep_better_failure(best, std::move(result->failure()));
    }
  }
  if (matched) {
    // Most matches have no findings: there is then nothing to merge.
    std::vector<document::Diagnostic> diagnostics;
    if (!matched_lists.empty()) [[unlikely]] {
      diagnostics = merge_candidate_diagnostics(std::move(matched_lists), matched_without_findings);
    }
    if (any_of.deprecation.is_deprecated()) {
      push_deprecated_warning(diagnostics, any_of.deprecation, subject.path, subject.range(), in_force, subject.run,
                              subject.rules);
    }
    for (auto& diagnostic : own.findings) diagnostics.push_back(std::move(diagnostic));
    if (diagnostics.empty() && !own.has_error) return merged;
    return ValidationFailure{std::move(merged), std::move(diagnostics), EvaluationScore(), own.has_error};
  }
  if (best.has_error || !own.findings.empty()) {
    own.state = std::move(merged);
    return with_own_part_in_front(std::move(best), std::move(own));
  }
  return merged;
}

}  // namespace varno::validate
