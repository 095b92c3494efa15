#pragma once
// "allOf": every member validates the value, all their findings are kept,
// and the value passes only when no member rejected it. The composite's own
// "not" and "if"/"then"/"else" follow the members.
//
// The all-of that the schema model joins onto a kind record (its
// `joins_reference_siblings` flag, set where the record had no all-of of its
// own) is taken as a chain: the value is validated once against the first
// member's record for its type with the other members joined into it.

#include <utility>
#include <vector>

#include "varno-validator/validate/combinator_family.hpp"
#include "varno-validator/validate/deprecation.hpp"

namespace varno::validate {

// What the all-of gathers from its members and own checks.
struct AllOfFold {
  EvaluationState state;
  EvaluationScore score;
  std::vector<document::Diagnostic> findings;
  bool has_error = false;

  // A success merges its state; a failure adds its score and error, and its
  // state only when it holds no error. Its diagnostics go to `diagnostics`.
  void fold(ValidationResult result, std::vector<document::Diagnostic>& diagnostics) {
    if (result.is_success()) {
      state.merge(std::move(result.state()));
      return;
    }
    ValidationFailure& failure = result.failure();
    if (failure.has_error) {
      has_error = true;
    } else {
      state.merge(std::move(failure.state));
    }
    for (auto& diagnostic : failure.diagnostics) diagnostics.push_back(std::move(diagnostic));
    score.merge(std::move(failure.score));
  }
};

template <class Kind>
ValidationResult validate_all_of(const Subject<Kind>& subject, const schema::AllOfSchema& all_of,
                                 const CurrentSchema& in_force) {
  AllOfFold fold;
  std::optional<ResolvedMembers> members = resolve_members(all_of.schemas, in_force, subject.context());
  if (!members) return ValidationResult();
  append_resolution_warnings(fold.findings, members->errors, subject.range(), subject.rules);
  if (all_of.joins_reference_siblings) {
    fold.fold(validate_all_of_item(subject, members->schemas()), fold.findings);
  } else {
    std::vector<std::vector<document::Diagnostic>> lists;
    lists.reserve(members->schemas().size());
    for (const CurrentSchema& member : members->schemas()) {
      // A member that leads back to this all-of for the value adds nothing.
      std::optional<ValidationResult> result = validate_guarded(subject, member);
      if (!result) continue;
      fold.fold(std::move(*result), lists.emplace_back());
    }
    for (auto& diagnostic : merge_candidate_diagnostics(std::move(lists))) fold.findings.push_back(std::move(diagnostic));
  }
  if (fold.findings.empty() && all_of.deprecation.is_deprecated()) {
    push_deprecated_warning(fold.findings, all_of.deprecation, subject.path, subject.range(), in_force, subject.run,
                            subject.rules);
  }
  if (all_of.not_schema) {
    ValidationResult result = validate_not_schema(subject, *all_of.not_schema, in_force);
    if (!result.is_success()) {
      fold.has_error |= result.failure().has_error;
      for (auto& diagnostic : result.failure().diagnostics) fold.findings.push_back(std::move(diagnostic));
    }
  }
  if (all_of.if_then_else) fold.fold(validate_if_then_else(subject, *all_of.if_then_else, in_force), fold.findings);
  if (fold.findings.empty() && !fold.has_error) return std::move(fold.state);
  EvaluationScore state_score = fold.state.score;
  fold.score.merge(std::move(state_score));
  return ValidationFailure{std::move(fold.state), std::move(fold.findings), std::move(fold.score), fold.has_error};
}

template <class Kind>
ValidationResult validate_all_of_item(const Subject<Kind>& subject, const std::vector<CurrentSchema>& members) {
  if (members.empty()) return ValidationResult();
  std::optional<CurrentSchema> first = select_type_schema(members.front(), Kind::json_type, subject.run);
  if (!first) {
    const ValidationRun::StatesScope states(subject.run, true);
    return Kind::validate(subject.value, subject.path, &members.front(), subject.run);
  }
  std::vector<schema::ReferableValueSchema> rest;
  rest.reserve(members.size() - 1);
  for (std::size_t i = 1; i < members.size(); ++i) {
    rest.push_back(schema::ResolvedSchema{members[i].schema_uri, members[i].value_schema, members[i].node});
  }
  const ValidationRun::StatesScope states(subject.run, true);
  CurrentSchema joined = std::move(*first);
  joined.value_schema = schema::value_schema_with_all_of(joined.value_schema, std::move(rest));
  joined.node = nullptr;
  return Kind::validate(subject.value, subject.path, &joined, subject.run);
}

}  // namespace varno::validate
