/*
 * Builds the findings for deprecated schemas in two forms, one naming only the path and one naming
 * the path with its value. The first works out its own level from directive, configuration and
 * default, while the second is handed a finished level. Both append to the caller's list and
 * choose the kind with a message by the deprecation's state.
 */
#include "varno-validator/validate/deprecation.hpp"

#include <utility>

#include "varno-comment-directive/rule_options.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

config::SeverityLevel deprecated_level(const ValidationRun& run, const CurrentSchema& in_force, const ValuePath& path,
                                       const comment_directive::CommonLintRules* rules) {
  // A "deprecated" rule in the directive ends the search here, so the configuration is not even
  // asked. Without one, a configured level is used, and Warn stands in when there is none.
  if (rules && rules->deprecated) return comment_directive::rule_level(rules->deprecated);
  return configured_deprecated_level(run.context(), in_force, path.accessors()).value_or(config::SeverityLevel::Warn);
}

// Does not test whether the schema is deprecated at all: each state but WithMessage gives the
// plain finding, so callers must ask first.
void push_deprecated_warning(std::vector<document::Diagnostic>& diagnostics, const schema::Deprecation& deprecation,
                             const ValuePath& path, text::Span range, const CurrentSchema& in_force,
                             const ValidationRun& run, const comment_directive::CommonLintRules* rules) {
  const config::SeverityLevel level = deprecated_level(run, in_force, path, rules);
  if (deprecation.state == schema::Deprecation::State::WithMessage) {
    push_warn_rule_diagnostic(kind::DeprecatedWithMessage{path.to_owned(), deprecation.message}, range, level,
                              diagnostics);
  } else {
    push_warn_rule_diagnostic(kind::Deprecated{path.to_owned()}, range, level, diagnostics);
  }
}

void push_deprecated_value_warning(std::vector<document::Diagnostic>& diagnostics,
                                   const schema::Deprecation& deprecation, const ValuePath& path, std::string value,
                                   text::Span range, config::SeverityLevel level) {
  // Only one branch runs, so `value` can be moved in both.
  if (deprecation.state == schema::Deprecation::State::WithMessage) {
    push_warn_rule_diagnostic(kind::DeprecatedValueWithMessage{path.to_owned(), std::move(value), deprecation.message},
                              range, level, diagnostics);
  } else {
    push_warn_rule_diagnostic(kind::DeprecatedValue{path.to_owned(), std::move(value)}, range, level, diagnostics);
  }
}

}  // namespace varno::validate
