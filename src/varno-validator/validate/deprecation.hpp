#pragma once
// Findings on values whose schema is deprecated, at the level the value's
// directive gives its "deprecated" rule, else the configured level for the
// schema at that place, else warning.

#include <optional>
#include <string>
#include <vector>

#include "config/enums.hpp"
#include "varno-comment-directive/rule_set.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-schema-store/schema/schema_keywords.hpp"
#include "varno-text/span.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::validate {

// The level of a deprecation finding for the value at `path`.
config::SeverityLevel deprecated_level(const ValidationRun& run, const CurrentSchema& in_force, const ValuePath& path,
                                       const comment_directive::CommonLintRules* rules);

// "`path` is deprecated", with the deprecation's message when it has one.
void push_deprecated_warning(std::vector<document::Diagnostic>& diagnostics, const schema::Deprecation& deprecation,
                             const ValuePath& path, text::Span range, const CurrentSchema& in_force,
                             const ValidationRun& run, const comment_directive::CommonLintRules* rules);

// "`path = value` is deprecated", with the deprecation's message when it has
// one, at `level`.
void push_deprecated_value_warning(std::vector<document::Diagnostic>& diagnostics,
                                   const schema::Deprecation& deprecation, const ValuePath& path, std::string value,
                                   text::Span range, config::SeverityLevel level);

}  // namespace varno::validate
