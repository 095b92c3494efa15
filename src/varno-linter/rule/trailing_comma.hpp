#pragma once
// "forbidden-key-value-trailing-comma": outside inline tables no comma may follow
// a key-value. Commas inside a value (an inline table, an array) are not this
// rule's concern.

#include <cstdint>
#include <span>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"
#include "varno-text/span.hpp"

namespace varno::linter {

// One walk over the child nodes of a KEY_VALUE_GROUP of the root or of a table
// or array-of-tables body: appends the parts of its key-values to
// `key_values` and, for the first comma after each key-value, the range of its
// COMMA token to `trailing_commas`. The walk that lists the key-values finds
// the commas too, and their findings wait until the rules that come before
// them are done.
void gather_key_value_group(const parser::SyntaxTape& tape, std::uint32_t group,
                            std::vector<KeyValueParts>& key_values, std::vector<text::Span>& trailing_commas);

// An error for each of the ranges, in order.
void push_trailing_commas(std::span<const text::Span> trailing_commas, LintContext& context);

}  // namespace varno::linter
