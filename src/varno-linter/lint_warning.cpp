/*
 * Looks up a finding's code and message in one constant table and copies them into a diagnostic.
 * The kind's number is the row index, so the enum and the table have to change together.
 */
#include "varno-linter/lint_warning.hpp"

#include <array>
#include <string>

namespace varno::linter {
namespace {

// Both views point at string literals, so what the lookup functions return stays valid for the
// whole run.
struct LintWarningText {
  std::string_view code;
  std::string_view message;
};

// In the order of LintWarningKind.
constexpr std::array<LintWarningText, 7> kLintWarningTexts = {{
    {"dotted-keys-out-of-order", "defining dotted keys out-of-order is discouraged"},
    {"tables-out-of-order", "defining tables out-of-order is discouraged"},
    {"forbidden-key-value-trailing-comma", "trailing comma after key-value is not allowed"},
    {"inline-table-must-single-line", "inline table must be single line in TOML v1.0.0 or earlier"},
    {"forbidden-inline-table-last-comma", "trailing comma in inline table not allowed in TOML v1.0.0 or earlier"},
    {"missing-array-comma", "missing ','"},
    {"missing-inline-table-comma", "missing ','"},
}};

// Every kind must have its row, as the index is not checked: MissingArrayComma is 5 and takes the
// sixth row.
const LintWarningText& text_of(LintWarningKind kind) { return kLintWarningTexts[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string_view lint_warning_code(LintWarningKind kind) { return text_of(kind).code; }

std::string_view lint_warning_message(LintWarningKind kind) { return text_of(kind).message; }

void push_lint_warning(const LintWarning& warning, std::vector<document::Diagnostic>& diagnostics) {
  if (warning.level == SeverityLevel::Off) return;
  const LintWarningText& text = text_of(warning.kind);
  // Any level other than Error that gets this far becomes a warning.
  diagnostics.push_back(document::Diagnostic{
      std::string(text.code), std::string(text.message), std::nullopt, warning.range,
      warning.level == SeverityLevel::Error ? document::DiagnosticLevel::Error : document::DiagnosticLevel::Warning});
}

}  // namespace varno::linter
