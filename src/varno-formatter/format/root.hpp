#pragma once
// The layout of a whole document: the key-values and comments before the
// first header, then each table and array-of-tables element with the blank
// lines between them. No line ending follows the last line.

#include <cstdint>
#include <span>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// The tree must come from a parse without errors. Starts at indent depth 0 and
// leaves it there. `header_order`, when not empty, lists every table and
// array-of-tables child of the root in the order they are laid out in; empty,
// they come in the source's order.
void format_root(FormatContext& context, const ast::Root& root, std::span<const std::uint32_t> header_order = {});

}  // namespace varno::format
