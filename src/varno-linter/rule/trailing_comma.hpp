#pragma once
// "forbidden-key-value-trailing-comma": outside inline tables no comma may follow
// a key-value. Commas inside a value (an inline table, an array) are not this
// rule's concern.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

// Over the child nodes of one KEY_VALUE_GROUP of the root or of a table or
// array-of-tables body: the first comma after each key-value is an error.
void trailing_comma(const ast::KeyValueGroup& group, LintContext& context);

}  // namespace varno::linter
