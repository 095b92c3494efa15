#pragma once
// "dotted-keys-out-of-order": in one table-like scope (the root, a table body,
// an array-of-tables body, an inline table) the key-values that start with the
// same key must stand together. Only the first key is looked at, by its decoded
// text; every key-value of a scattered group is reported with its whole range.

#include <span>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"
#include "varno-linter/lint_warning.hpp"

namespace varno::linter {

// `key_values` are the scope's key-values (nodes of `tape`) in document order.
// A key-value whose first key is missing or does not decode under the
// context's version is left out, but still stands between its neighbours.
void dotted_keys_out_of_order(const parser::SyntaxTape& tape, std::span<const KeyValueParts> key_values,
                              SeverityLevel level, LintContext& context);

}  // namespace varno::linter
