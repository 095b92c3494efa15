#pragma once
// "missing-array-comma" and "missing-inline-table-comma": the elements of an
// array or an inline table are separated by commas. Each element but the last
// needs one; a missing comma is reported as the empty range right after its
// element.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"
#include "varno-linter/lint_warning.hpp"

namespace varno::linter {

// The elements of the element groups (KEY_VALUE_WITH_COMMA_GROUP in an inline
// table, VALUE_WITH_COMMA_GROUP in an array) after the opening brace or
// bracket, in document order, each with its comma (CommaEntry, in
// lint_context.hpp), appended to `entries`.
void inline_table_comma_entries(const ast::InlineTable& table, std::vector<CommaEntry>& entries);
void array_comma_entries(const ast::Array& array, std::vector<CommaEntry>& entries);

// Pushes `kind` at level error after every entry but the last that has no comma.
void missing_comma(const parser::SyntaxTape& tape, std::span<const CommaEntry> entries, LintWarningKind kind,
                   LintContext& context);

}  // namespace varno::linter
