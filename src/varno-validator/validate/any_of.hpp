#pragma once
// "anyOf": the value must meet at least one member. Every member is tried.
// When none matches, the member that came closest by its score
// (`keep_better_failure`) reports its findings: the one the user most likely
// meant. The composite's own "not" and "if"/"then"/"else" come first.

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "varno-validator/validate/composite_own_part.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

// The answer of an "anyOf" over a scalar when it is plainly a match, made
// without the general step's trials: the composite has no "not", "if" or
// deprecation of its own and every member resolved; each member is either a
// record of another kind that names types (a type mismatch, which a match
// leaves unread) or the kind's own plain record (Kind::plain_record), none of
// them in progress at the value's place; and one of the latter passes its
// keyword checks. The result merges the states of those that pass, with
// their "type" counted, and the steps the members' validations count are
// counted. None when this does not hold: nothing is counted then, and the
// general step runs.
template <class Kind>
std::optional<ValidationResult> plain_any_of_match(const Subject<Kind>& subject, const schema::AnyOfSchema& any_of,
                                                   const ResolvedMembers& members) {
  if constexpr (requires { typename Kind::PlainRecord; }) {
    const std::vector<CurrentSchema>& schemas = members.schemas();
    constexpr std::size_t kMost = 4;
    if (any_of.not_schema || any_of.if_then_else || any_of.deprecation.is_deprecated() || !members.errors.empty() ||
        schemas.size() > kMost) {
      return std::nullopt;
    }
    std::array<const typename Kind::PlainRecord*, kMost> records{};
    bool any_plain = false;
    for (std::size_t i = 0; i < schemas.size(); ++i) {
      const CurrentSchema& member = schemas[i];
      if (is_mismatch_candidate<Kind>(member)) continue;
      records[i] = Kind::plain_record(subject.value, &member, subject.run);
      if (records[i] == nullptr) return std::nullopt;
      any_plain = true;
    }
    if (!any_plain) return std::nullopt;
    EvaluationState merged;
    bool matched = false;
    for (std::size_t i = 0; i < schemas.size(); ++i) {
      if (records[i] == nullptr) continue;
      if (!subject.run.enter(schemas[i], subject.path)) return std::nullopt;
      ValidationResult result = Kind::check_plain(subject.value, *records[i], subject.run);
      if (!result.is_success()) {
        if (!result.failure().has_error) return std::nullopt;
        continue;
      }
      matched = true;
      const schema::SchemaKeywords* keywords = schemas[i].node->as_keywords();
      if (keywords && keywords->type) {
        ++result.state().score.type_checks;
        ++result.state().score.type_check_matches;
      }
      merged.merge(std::move(result.state()));
    }
    if (!matched) return std::nullopt;
    // A type mismatch counts one step; an own record one for the candidate
    // and one for the value's validation against it.
    for (std::size_t i = 0; i < schemas.size(); ++i) {
      subject.run.count_step();
      if (records[i] != nullptr) subject.run.count_step();
    }
    return ValidationResult(std::move(merged));
  } else {
    return std::nullopt;
  }
}

template <class Kind>
ValidationResult validate_any_of(const Subject<Kind>& subject, const schema::AnyOfSchema& any_of,
                                 const CurrentSchema& in_force, CandidateResults::Slots* known) {
  CompositeOwnPart own = validate_composite_own_part(subject, any_of, in_force);
  std::optional<ResolvedMembers> members = candidate_members(any_of.schemas, in_force, subject.context(), known);
  if (!members) return std::move(own).alone();
  if (std::optional<ValidationResult> plain = plain_any_of_match(subject, any_of, *members)) return std::move(*plain);
  append_resolution_warnings(own.findings, members->errors, subject.range(), subject.rules);

  bool matched = false;
  // The own state is read again only through `merged`.
  EvaluationState merged = std::move(own.state);
  // The findings of the matches that have any; whether a match had none is
  // kept apart, so that the usual match without findings makes no list.
  std::vector<std::vector<document::Diagnostic>> matched_lists;
  bool matched_without_findings = false;
  TrialResults trials = candidate_trials(subject, members->schemas(), known, false);
  for (std::optional<ValidationResult>& result : trials) {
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
  // Once a member matches, no failure is reported: the failures are ranked
  // only when none did, in the members' order.
  ValidationFailure best;
  for (std::optional<ValidationResult>& result : trials) {
    if (result && !result->matches()) keep_better_failure(best, std::move(result->failure()));
  }
  if (best.has_error || !own.findings.empty()) {
    own.state = std::move(merged);
    return with_own_part_in_front(std::move(best), std::move(own));
  }
  return merged;
}

}  // namespace varno::validate
