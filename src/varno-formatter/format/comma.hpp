#pragma once
// Commas as the source has them after elements: after the values and
// key-values of multi-line arrays and inline tables, and after key-values of a
// body, where only a comma that comments hang on is kept.

#include <cstdint>
#include <optional>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// The comma after an element of a multi-line array or inline table: on its own
// line after the comments above it, or after the element's trailing comment;
// otherwise right after the element. A comment after the comma trails it.
void format_element_comma(FormatContext& context, const ast::Comma& comma, bool element_has_trailing_comment,
                          std::optional<std::uint64_t> comment_column);

// The comma after a key-value of a body: written only when comments stand
// above it, or when it carries a trailing comment and the key-value has one
// of its own; a lone trailing comment of the comma trails the key-value's line.
void format_body_comma(FormatContext& context, const ast::Comma& comma, bool key_value_has_trailing_comment,
                       std::optional<std::uint64_t> comment_column);

// The trailing comment of the body comma after the key-value whose value is
// `value`, when the comma is dropped and its comment ends the value's line.
std::optional<ast::Comment> comment_moved_onto_value(const ast::SyntaxView& value);

// Each item of a group (a child whose tape entry `is_item` accepts) and the
// comma after it, read straight from the group's children: the first COMMA
// node after the item and before the next one, as `ast::next_value_with_comma`
// and `ast::next_key_value_with_comma` pair them. `visit(item, comma)` takes
// the item's tape index; the walk stops when it answers false.
template <class IsItem, class Visit>
void for_each_item_with_comma(const parser::SyntaxTape& tape, std::uint32_t group, IsItem is_item, Visit visit) {
  const std::uint32_t end = tape.subtree_end(group);
  std::uint32_t current = group + 1;
  while (current < end) {
    const std::uint32_t item = current;
    const parser::TapeEntry entry = tape.entry(item);
    current = entry.subtree_end;
    if (!is_item(entry)) continue;
    std::optional<ast::Comma> comma;
    std::uint32_t look = current;
    while (look < end) {
      const parser::TapeEntry next = tape.entry(look);
      if (!next.is_token() && next.kind == lexer::SyntaxKind::COMMA) {
        comma.emplace(tape, look);
        look = next.subtree_end;
        break;
      }
      if (is_item(next)) break;
      look = next.subtree_end;
    }
    current = look;
    if (!visit(item, comma)) return;
  }
}

}  // namespace varno::format
