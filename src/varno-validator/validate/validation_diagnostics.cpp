/*
 * Turns findings into Diagnostics. The rule pushers first map a rule's level to a diagnostic level
 * or drop the finding; push_at then adds the code and, if this thread's text switch allows, the
 * message. The builders of failures collect their findings through these pushers or receive a
 * finished list, and set the score and error flag around it. The resolution warning has no kind,
 * so it is built directly, outside both the pushers and the switch.
 */
#include "varno-validator/validate/validation_diagnostics.hpp"

#include <algorithm>
#include <utility>

#include "varno-comment-directive/rule_options.hpp"

namespace varno::validate {
namespace {

using config::SeverityLevel;
using document::Diagnostic;
using document::DiagnosticLevel;

// Each thread starts with texts on, and a change is not seen by other threads. Nothing here
// restores the value, so a caller that changes it temporarily must put back what
// finding_texts_wanted returned before.
thread_local bool finding_texts = true;

void push_at(ValidationErrorKind kind, text::Span range, DiagnosticLevel level, std::vector<Diagnostic>& diagnostics) {
  const bool texted = finding_texts || std::holds_alternative<kind::UnusedNoqa>(kind);
  // Only the chosen branch runs, so with texts off no message is formatted, while the code, range
  // and level are still filled in.
  diagnostics.push_back(Diagnostic{std::string(validation_error_code(kind)),
                                   texted ? validation_error_message(kind) : std::string(), std::nullopt, range, level});
}

}  // namespace

void set_finding_texts(bool wanted) { finding_texts = wanted; }
bool finding_texts_wanted() { return finding_texts; }

void push_error_rule_diagnostic(ValidationErrorKind kind, text::Span range, SeverityLevel level,
                                std::vector<Diagnostic>& diagnostics) {
  switch (level) {
    case SeverityLevel::Error:
      push_at(std::move(kind), range, DiagnosticLevel::Error, diagnostics);
      break;
    case SeverityLevel::Warn:
      push_at(std::move(kind), range, DiagnosticLevel::Warning, diagnostics);
      break;
    case SeverityLevel::Off:
      break;
  }
}

void push_warn_rule_diagnostic(ValidationErrorKind kind, text::Span range, SeverityLevel level,
                               std::vector<Diagnostic>& diagnostics) {
  // The level passed in decides alone: a warn-class rule raised to Error yields an Error
  // diagnostic.
  push_error_rule_diagnostic(std::move(kind), range, level, diagnostics);
}

void push_warning_diagnostic(ValidationErrorKind kind, text::Span range, std::vector<Diagnostic>& diagnostics) {
  push_at(std::move(kind), range, DiagnosticLevel::Warning, diagnostics);
}

void push_untexted_warning_diagnostic(const ValidationErrorKind& kind, text::Span range,
                                      std::vector<Diagnostic>& diagnostics) {
  diagnostics.push_back(
      Diagnostic{std::string(validation_error_code(kind)), std::string(), std::nullopt, range, DiagnosticLevel::Warning});
}

ValidationResult type_mismatch_failure(std::string expected_type, document::ValueKind actual, text::Span range,
                                       const comment_directive::CommonLintRules* rules) {
  ValidationFailure failure;
  // Without rules, rule_level gets an empty option, just as when a directive leaves this rule out.
  const std::optional<comment_directive::ErrorRuleOptions> absent;
  const SeverityLevel level = comment_directive::rule_level(rules ? rules->type_mismatch : absent);
  push_error_rule_diagnostic(kind::TypeMismatch{std::move(expected_type), actual}, range, level, failure.diagnostics);
  failure.score.type_checks = 1;
  // Set by hand, since with the rule off the diagnostics are empty and
  // validation_failure_from_errors would report no error.
  failure.has_error = true;
  return failure;
}

ValidationResult schema_matches_nothing_failure(text::Span range) {
  std::vector<Diagnostic> diagnostics;
  push_error_rule_diagnostic(kind::Nothing{}, range, SeverityLevel::Error, diagnostics);
  return validation_failure_from_errors(std::move(diagnostics));
}

ValidationResult check_empty_key(std::string_view key, text::Span range,
                                 const std::optional<comment_directive::WarnRuleOptions>& key_empty_rule) {
  if (!key.empty()) return EvaluationState();
  ValidationFailure failure;
  push_warn_rule_diagnostic(kind::KeyEmpty{}, range, comment_directive::rule_level(key_empty_rule),
                            failure.diagnostics);
  return failure;
}

ValidationResult validation_failure_from_errors(std::vector<Diagnostic> diagnostics) {
  // Computed before the return statement moves the list away; an empty list gives false.
  const bool has_error = std::any_of(diagnostics.begin(), diagnostics.end(),
                                     [](const Diagnostic& d) { return d.level == DiagnosticLevel::Error; });
  return ValidationFailure{EvaluationState(), std::move(diagnostics), EvaluationScore(), has_error};
}

std::optional<Diagnostic> schema_resolution_warning(
    std::string error_message, text::Span range,
    const std::optional<comment_directive::WarnRuleOptions>& schema_resolution_rule) {
  // An absent rule still lets the warning through.
  if (schema_resolution_rule && schema_resolution_rule->disabled == true) return std::nullopt;
  return Diagnostic{"schema-resolution", std::move(error_message), std::nullopt, range, DiagnosticLevel::Warning};
}

}  // namespace varno::validate
