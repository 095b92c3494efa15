#pragma once
// Blank lines between the items of a body: as many as the source has, up to
// the group blank-lines limit.

#include <cstdint>
#include <variant>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// The line breaks among the white space and line break siblings directly
// before the node, less one; 0 for none or one, at most 255.
std::uint8_t blank_lines_before(const ast::SyntaxView& node);

// The line ending before an item that is not the first of its body, once more
// for each blank line kept above it.
void write_item_separator(FormatContext& context, const ast::SyntaxView& item);
// The same for a body item of any group kind.
template <class... Views>
void write_item_separator(FormatContext& context, const std::variant<Views...>& item) {
  std::visit([&](const ast::SyntaxView& view) { write_item_separator(context, view); }, item);
}

}  // namespace varno::format
