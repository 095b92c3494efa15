#pragma once
// What "anyOf" and "oneOf" apply before their members: the composite's own
// "not" and "if"/"then"/"else".

#include <utility>
#include <vector>

#include "varno-validator/validate/combinator_family.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

// The composite's own part: the findings of its "not" and its conditional,
// whether they rejected the value, and the state the conditional evaluated.
struct CompositeOwnPart {
  std::vector<document::Diagnostic> findings;
  bool has_error = false;
  EvaluationState state;

  // A failure with the own findings, or a success when there are none.
  ValidationResult alone() && {
    if (findings.empty() && !has_error) return std::move(state);
    return ValidationFailure{std::move(state), std::move(findings), EvaluationScore(), has_error};
  }
};

template <class Kind>
CompositeOwnPart validate_composite_own_part(const Subject<Kind>& subject, const schema::CombinatorFields& fields,
                                             const CurrentSchema& in_force) {
  CompositeOwnPart own;
  if (fields.not_schema) {
    ValidationResult result = validate_not_schema(subject, *fields.not_schema, in_force);
    if (!result.is_success()) {
      own.has_error |= result.failure().has_error;
      for (auto& diagnostic : result.failure().diagnostics) own.findings.push_back(std::move(diagnostic));
    }
  }
  if (fields.if_then_else) {
    ValidationResult result = validate_if_then_else(subject, *fields.if_then_else, in_force);
    if (result.is_success()) {
      own.state.merge(std::move(result.state()));
    } else {
      ValidationFailure& failure = result.failure();
      own.has_error |= failure.has_error;
      if (!failure.has_error) own.state.merge(std::move(failure.state));
      for (auto& diagnostic : failure.diagnostics) own.findings.push_back(std::move(diagnostic));
    }
  }
  return own;
}

// The best failure with the own findings in front and the own state merged in.
inline ValidationResult with_own_part_in_front(ValidationFailure best, CompositeOwnPart own) {
  if (!own.findings.empty()) {
    std::vector<document::Diagnostic> diagnostics = std::move(own.findings);
    for (auto& diagnostic : best.diagnostics) diagnostics.push_back(std::move(diagnostic));
    best.diagnostics = std::move(diagnostics);
  }
  best.state.merge(std::move(own.state));
  return best;
}

}  // namespace varno::validate
