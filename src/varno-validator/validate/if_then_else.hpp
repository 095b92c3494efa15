#pragma once
// "if", "then" and "else": the value is validated against "then" when it
// satisfies "if" (warnings allowed), else against "else". A failed "if"
// reports nothing of its own; it only chooses the branch.

#include <optional>
#include <utility>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-validator/validate/combinator_family.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

// The result of one branch or condition schema: a "schema-resolution"
// warning when it cannot be resolved (a success when that rule is off), a
// success when it leads nowhere (also back to itself for this value), else
// the value's validation against it. `condition` says whether the schema was
// found at all, which decides whether a branch is looked at.
template <class Kind>
ValidationResult validate_conditional_part(const Subject<Kind>& subject, const schema::SchemaCellPtr& cell,
                                           const CurrentSchema& in_force, bool* resolved = nullptr) {
  using comment_directive::CommonLintRules;
  if (resolved) *resolved = false;
  if (!cell) return ValidationResult();
  Resolution resolution = resolve_cell(cell, in_force, subject.context());
  if (const std::string* error = resolution.error()) {
    std::optional<document::Diagnostic> warning = schema_resolution_warning(
        *error, subject.range(), common_rule(subject.rules, &CommonLintRules::schema_resolution));
    if (!warning) return ValidationResult();
    return validation_failure_from_errors({std::move(*warning)});
  }
  const CurrentSchema* target = resolution.schema();
  if (target == nullptr) return ValidationResult();
  std::optional<ValidationResult> result = validate_guarded(subject, *target);
  if (!result) return ValidationResult();
  if (resolved) *resolved = true;
  return std::move(*result);
}

template <class Kind>
ValidationResult validate_if_then_else(const Subject<Kind>& subject, const schema::IfThenElseSchema& conditional,
                                       const CurrentSchema& in_force) {
  bool validated = false;
  // The condition is tried for its verdict first: when it fails, all it
  // found is dropped. Only a condition that matches, whose warnings and
  // evaluated keys are kept, is validated again in full.
  const bool full = !subject.run.verdict_only();
  std::optional<ValidationResult> tried;
  {
    const ValidationRun::VerdictScope verdict(subject.run);
    tried = validate_conditional_part(subject, conditional.if_schema, in_force, &validated);
  }
  // An "if" that is not validated ends the step with its own answer.
  if (!validated) return std::move(*tried);
  ValidationResult condition = full && tried->matches()
                                   ? validate_conditional_part(subject, conditional.if_schema, in_force)
                                   : std::move(*tried);
  const schema::SchemaCellPtr& branch = condition.matches() ? conditional.then_schema : conditional.else_schema;
  ValidationResult branch_result = validate_conditional_part(subject, branch, in_force);
  return merge_validation_result_into(std::move(condition), std::move(branch_result));
}

}  // namespace varno::validate
