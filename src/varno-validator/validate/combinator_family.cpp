/*
 * Turns each schema resolution error into at most one warning at the given range and appends it to
 * the caller's findings in the errors' order; without errors the findings stay as they are.
 */
#include "varno-validator/validate/combinator_family.hpp"

#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

void append_resolution_warnings(std::vector<document::Diagnostic>& findings, const std::vector<std::string>& errors,
                                text::Span range, const comment_directive::CommonLintRules* rules) {
  for (const std::string& error : errors) {
    if (auto warning =
            schema_resolution_warning(error, range, common_rule(rules, &comment_directive::CommonLintRules::schema_resolution))) {
      findings.push_back(std::move(*warning));
    }
  }
}

}  // namespace varno::validate
