#pragma once
// The library lint operation: one TOML document in, its findings with line and
// column ranges out.

#include <string>
#include <vector>

#include "config/config.hpp"
#include "config/library_config.hpp"
#include "platform/expected.hpp"
#include "varno-lib/entry_error.hpp"
#include "varno-lib/positioned_diagnostic.hpp"

namespace varno::lib {

// Findings in this order: parse errors, schema resolution, head directives,
// lint rules, then, when none of those is an error, the document tree and the
// validation. A configuration or schema-store failure is the EntryError.
platform::Expected<std::vector<PositionedDiagnostic>, EntryError> lint_document(
    config::ConfigSource config_source, std::string source, std::string file_path);

// The configured lint rules with every level that the override entry's rules
// set laid over them.
config::LintRules lint_rules_in_force(const config::Config& config,
                                      const config::OverrideItem* chosen_override);

}  // namespace varno::lib
