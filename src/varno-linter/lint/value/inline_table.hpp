#pragma once
// The lint task of an inline table: missing commas between its key-values, the
// dotted-keys rule under its own directives, the rules TOML v1.0.0 imposes on
// inline tables, then every key-value's task.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

void lint_inline_table(const ast::InlineTable& table, LintContext& context);

}  // namespace varno::linter
