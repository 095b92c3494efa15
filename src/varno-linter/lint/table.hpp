#pragma once
// The lint tasks of a table and of one array-of-tables element, twins that
// differ only in their closing bracket: the dotted-keys rule under the node's
// own directives, the trailing-comma rule, then every key-value of the body.
// Every [[name]] header makes a node of its own, so the elements of an array of
// tables are linted one at a time, each with its own directives.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

void lint_table(const ast::Table& table, LintContext& context);
void lint_array_of_table(const ast::ArrayOfTable& array_of_table, LintContext& context);

}  // namespace varno::linter
