#pragma once
// "tables-out-of-order": the table and array-of-tables headers that start with
// the same key must stand together. Only the first key decides, by its raw text
// (as written, between the quotes of a quoted key, escapes not decoded): [a],
// [b], [a.c] reports [a] and [a.c], each with the range of its whole table.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"
#include "varno-linter/lint_warning.hpp"

namespace varno::linter {

// The raw text of the first key node of `keys`, a slice of `source`; none when
// it holds no key node.
std::optional<std::string_view> first_raw_key_text(const ast::Keys& keys, std::string_view source);

// Checks the order of the root's TABLE and ARRAY_OF_TABLE children, given by
// their tape indexes in document order. A header without a key takes no part.
void tables_out_of_order(const parser::SyntaxTape& tape, std::span<const std::uint32_t> headers, SeverityLevel level,
                         LintContext& context);

}  // namespace varno::linter
