#pragma once
// The one road from a validation finding to a Diagnostic, and the failure
// results that several validations build alike.
//
// A finding's level comes from the lint rule that governs its kind: a rule a
// directive gives as `disabled = true` is "off" and its finding is dropped
// (comment_directive::rule_level turns a rule option into its level). A
// dropped finding still fails the value where the check failed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/enums.hpp"
#include "varno-comment-directive/rule_set.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-document/value_kind.hpp"
#include "varno-text/span.hpp"
#include "varno-validator/validate/evaluation.hpp"
#include "varno-validator/validate/validation_error.hpp"

namespace varno::validate {

// Whether findings made on this thread get their message text. A validation
// whose findings are all thrown away (ValidationRun::verdict_only), and the
// trial of combinator candidates whose findings are mostly dropped, switch
// the text off, as filling a message costs more than most checks do. The
// "unused-noqa" finding keeps its text: candidates' lists are merged by it.
// A validation run keeps the setting for its walk and changes it through
// ValidationRun::TextsScope.
void set_finding_texts(bool wanted);
bool finding_texts_wanted();

// Appends the finding at Error for "error", at Warning for "warn", and
// nothing for "off". The two names are for the two classes of rule.
void push_error_rule_diagnostic(ValidationErrorKind kind, text::Span range, config::SeverityLevel level,
                                std::vector<document::Diagnostic>& diagnostics);
void push_warn_rule_diagnostic(ValidationErrorKind kind, text::Span range, config::SeverityLevel level,
                               std::vector<document::Diagnostic>& diagnostics);

// Appends the finding at Warning; for the kinds no rule switches off, whose
// callers decide whether to raise them at all.
void push_warning_diagnostic(ValidationErrorKind kind, text::Span range,
                             std::vector<document::Diagnostic>& diagnostics);
// As push_warning_diagnostic, always without the message text: for findings
// that are known to be dropped unread.
void push_untexted_warning_diagnostic(const ValidationErrorKind& kind, text::Span range,
                                      std::vector<document::Diagnostic>& diagnostics);

// A value of the wrong kind: a failure with the error (unless the directive's
// type-mismatch rule is off), one type check in its score, and `has_error`
// set in every case. `expected_type` is the displayed type of the schema.
ValidationResult type_mismatch_failure(std::string expected_type, document::ValueKind actual, text::Span range,
                                       const comment_directive::CommonLintRules* rules);

// A value under a schema that admits nothing (the schema `false`).
ValidationResult schema_matches_nothing_failure(text::Span range);

// Success for a key with text; for the empty key a failure without an error
// holding the key-empty warning (none when the rule is off).
ValidationResult check_empty_key(std::string_view key, text::Span range,
                                 const std::optional<comment_directive::WarnRuleOptions>& key_empty_rule);

// A failure holding the diagnostics, with an error exactly when one of them
// is at level Error.
ValidationResult validation_failure_from_errors(std::vector<document::Diagnostic> diagnostics);

// The "schema-resolution" warning for a schema that could not be loaded or
// resolved, with the store error's message; none when the rule is disabled.
std::optional<document::Diagnostic> schema_resolution_warning(
    std::string error_message, text::Span range,
    const std::optional<comment_directive::WarnRuleOptions>& schema_resolution_rule);

}  // namespace varno::validate
