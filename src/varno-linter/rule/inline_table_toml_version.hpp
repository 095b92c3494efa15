#pragma once
// What TOML v1.0.0 forbids in an inline table and later versions allow: line
// breaks between its braces ("inline-table-must-single-line") and a comma after
// its last key-value ("forbidden-inline-table-last-comma").

#include <span>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"
#include "varno-linter/rule/missing_comma.hpp"

namespace varno::linter {

// Only line breaks of the inline table itself count, not those inside a
// nested value or a multi-line string. The caller runs it under v1.0.0 only;
// `entries` are the table's comma entries.
void inline_table_toml_version(const ast::InlineTable& table, std::span<const CommaEntry> entries,
                               LintContext& context);

}  // namespace varno::linter
