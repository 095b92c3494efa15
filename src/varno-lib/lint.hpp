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
#include "varno-linter/lint_warning.hpp"

namespace varno::lib {

// The findings of one lint run before they are positioned. The lint rules'
// findings are kept compact (each kind has one code and one message) and stand
// in the run's order just before `diagnostics[rule_findings_at]`. A document
// with many findings thus holds one small record for most of them, not a
// diagnostic with two strings. `source` and `line_starts` make the line index
// that positions them.
struct LintFindings {
  std::vector<document::Diagnostic> diagnostics;
  std::vector<linter::LintWarning> rule_findings;
  std::size_t rule_findings_at = 0;
  std::string source;
  std::vector<std::uint32_t> line_starts;

  bool empty() const { return diagnostics.empty() && rule_findings.empty(); }
  std::size_t size() const { return diagnostics.size() + rule_findings.size(); }
};

// Findings in this order: parse errors, schema resolution, head directives,
// lint rules, then, when none of those is an error, the document tree and the
// validation. A configuration or schema-store failure is the EntryError. The
// findings go into `findings`, which is empty on entry.
platform::Expected<void, EntryError> lint_document_findings(config::ConfigSource config_source,
                                                            std::string source, std::string file_path,
                                                            LintFindings& findings);

// The same findings, each as a positioned diagnostic.
platform::Expected<std::vector<PositionedDiagnostic>, EntryError> lint_document(
    config::ConfigSource config_source, std::string source, std::string file_path);

// The configured lint rules with every level that the override entry's rules
// set laid over them.
config::LintRules lint_rules_in_force(const config::Config& config,
                                      const config::OverrideItem* chosen_override);

}  // namespace varno::lib
