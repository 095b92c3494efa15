#pragma once
// The lint task of the document's root, the one that a lint run starts: the
// three document-level rules, then every root key-value, then every table and
// array of tables, each in document order.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

// Findings in this order: the root's dotted keys, tables out of order, the
// trailing commas of root key-values, the findings of the root key-values'
// values, then those of each table and array of tables.
void lint_root(const ast::Root& root, LintContext& context);

}  // namespace varno::linter
