#pragma once
// The comma and trailing-comment rule of array values and inline-table
// key-values alike: an item that needs a comma gets one, and a comment written
// between an item and its comma moves behind the comma, where the layout
// expects it. The rule reads only the tape.

#include <cstdint>
#include <optional>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/editor/change.hpp"

namespace varno::editor {

// The COMMENT that ends a node's subtree: for an item, the comment written
// after it on its line, which lies inside the item's node and so before its
// comma.
std::optional<ast::Comment> trailing_comment(const parser::SyntaxTape& tape, std::uint32_t node);

// The node ends in a comment whose last character is white space or a comma.
// A reorder takes either for a separator already and adds no line break after
// such an item, though the comment still runs to the end of its line.
bool ends_in_comment_read_as_separated(const parser::SyntaxTape& tape, std::uint32_t node);

// A COMMENT among the trivia that open the comma node, or as its last token.
bool comma_carries_comment(const ast::Comma& comma);

// The comma stands alone at the end of its line: nothing but white space
// follows it before a line break.
bool comma_ends_its_line(const ast::Comma& comma);

// The changes for one item (a value node, or a KEY_VALUE of an inline table)
// and the COMMA after it, if any; `needs_comma` when a comma must follow it.
// A comment that moves behind the comma takes the comma's place: the comma's
// whole node goes when the comma ends its line, else only its "," (the node
// holds the line break that ends the comment's line, and whatever follows the
// comma on its line must stay out of the comment).
std::vector<Change> comma_trailing_comment(const parser::SyntaxTape& tape, std::uint32_t item,
                                           const std::optional<ast::Comma>& comma, bool needs_comma);

}  // namespace varno::editor
