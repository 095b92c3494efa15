#pragma once
// "not": the value is rejected when the subschema accepts it. What the
// subschema found about the value is never shown; only whether it accepted,
// so the subschema is validated for its verdict alone.

#include <type_traits>
#include <utility>
#include <vector>

#include "varno-comment-directive/rule_options.hpp"
#include "varno-validator/comment_directive/value.hpp"
#include "varno-validator/validate/combinator_family.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

// The result of a "not" whose schema rejected the value: a success, or the
// needless-disable finding of a directive that switches the rule off.
template <class Kind>
ValidationResult not_schema_held(const Subject<Kind>& subject) {
  using comment_directive::CommonLintRules;
  const auto& rule = common_rule(subject.rules, &CommonLintRules::not_schema_match);
  if (comment_directive::rule_level(rule) == config::SeverityLevel::Off) {
    std::vector<document::Diagnostic> diagnostics;
    directive::report_unused_rule_disables(diagnostics, subject.directives, subject.rules, "not-schema-match");
    if (!diagnostics.empty()) return validation_failure_from_errors(std::move(diagnostics));
  }
  return ValidationResult();
}

template <class Kind>
ValidationResult validate_not_schema(const Subject<Kind>& subject, const schema::NotSchema& not_schema,
                                     const CurrentSchema& in_force) {
  using comment_directive::CommonLintRules;
  bool accepted = false;
  if constexpr (std::is_same_v<Kind, TableKind>) {
    // The usual "not" over a table lists records of required keys that the
    // table lacks: answered from the records as kept, without resolving.
    const ValidationRun::VerdictScope verdict(subject.run);
    if (table_not_target_fails_at_once(subject.value, not_schema.schema, subject.run)) {
      return not_schema_held(subject);
    }
  }
  Resolution resolution = resolve_cell(not_schema.schema, in_force, subject.context());
  if (const std::string* error = resolution.error()) {
    std::optional<document::Diagnostic> warning = schema_resolution_warning(
        *error, subject.range(), common_rule(subject.rules, &CommonLintRules::schema_resolution));
    if (warning) return validation_failure_from_errors({std::move(*warning)});
  } else if (const CurrentSchema* target = resolution.schema()) {
    // A "not" that leads back to itself for this value accepts nothing there.
    // Only the verdict is read.
    const ValidationRun::VerdictScope verdict(subject.run);
    std::optional<ValidationResult> result;
    const schema::SchemaCombinators* combinators = nullptr;
    if constexpr (std::is_same_v<Kind, TableKind>) {
      combinators = table_verdict_combinators(subject.value, *target, subject.run);
    }
    if (combinators) {
      // Most tables miss a key that each member requires: every member
      // fails, so the "not" holds without the members being tried.
      if constexpr (std::is_same_v<Kind, TableKind>) {
        if (table_combinators_fail_at_once(subject.value, *combinators, *target, subject.run)) combinators = nullptr;
      }
      if (combinators) result = validate_guarded_combinators(subject, *target, *combinators);
    } else {
      result = validate_guarded(subject, *target);
    }
    if (result) accepted = result->matches();
  }
  if (!accepted) return not_schema_held(subject);
  const auto& rule = common_rule(subject.rules, &CommonLintRules::not_schema_match);
  ValidationFailure failure;
  push_error_rule_diagnostic(kind::NotSchemaMatch{}, subject.range(), comment_directive::rule_level(rule),
                             failure.diagnostics);
  failure.has_error = true;
  return failure;
}

}  // namespace varno::validate
