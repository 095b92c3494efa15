#pragma once
// The findings of the lint rules, one table of kinds with their codes and
// messages, and their conversion into diagnostics.

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/enums.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-text/span.hpp"

namespace varno::linter {

using config::SeverityLevel;

enum class LintWarningKind : std::uint8_t {
  DottedKeysOutOfOrder = 0,            // level decided per node
  TablesOutOfOrder = 1,                // level decided per node
  ForbiddenKeyValueTrailingComma = 2,  // the rest are always errors
  InlineTableMustSingleLine = 3,
  ForbiddenInlineTableLastComma = 4,
  MissingArrayComma = 5,
  MissingInlineTableComma = 6,
};

// The kind's code, e.g. "dotted-keys-out-of-order".
std::string_view lint_warning_code(LintWarningKind kind);
// The kind's message, e.g. "defining dotted keys out-of-order is discouraged".
std::string_view lint_warning_message(LintWarningKind kind);

struct LintWarning {
  text::Span range;
  LintWarningKind kind;
  SeverityLevel level;
};

// Nothing at level "off"; otherwise one diagnostic with the kind's code and
// message, no source file, the range, and the level warning or error.
void push_lint_warning(const LintWarning& warning, std::vector<document::Diagnostic>& diagnostics);

}  // namespace varno::linter
