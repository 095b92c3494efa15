/*
 * Adds the deprecation step to a scalar's own checks; it has to run after them, because it reads
 * the findings they left.
 */
#include "varno-validator/validate/scalar_frame.hpp"

namespace varno::validate {

void check_value_deprecation(OwnChecks& checks, const schema::Deprecation& deprecation, const ValuePath& path,
                             const DisplayText& value_text, const CurrentSchema& in_force, const ValidationRun& run) {
  if (checks.has_diagnostics()) return;
  const comment_directive::CommonLintRules* rules = checks.rules();
  if (!deprecation.is_deprecated()) {
    checks.pass("deprecated", comment_directive::rule_level(common_rule(rules, &comment_directive::CommonLintRules::deprecated)));
    return;
  }
  // The warning goes straight into the list, not through `fail`, so a deprecated value is not
  // marked as failed.
  push_deprecated_value_warning(checks.diagnostics(), deprecation, path, value_text(), checks.range(),
                                deprecated_level(run, in_force, path, rules));
}

}  // namespace varno::validate
