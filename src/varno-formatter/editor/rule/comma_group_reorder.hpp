#pragma once
// Turning a new order of a comma-separated group (the values of one value
// group of an array, the key-values of one group of an inline table) into
// changes: one Reorder of the items, then the comma changes of the new order.
// A group written without a comma after its last item stays so: the item that
// moves to the end loses its comma, the one that moves away gets one.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/rule/comma_trailing_comment.hpp"

namespace varno::editor {

// One item of the group as written. The comma is held by its node number,
// not as a view, so that a long group costs twelve bytes an item.
struct CommaItem {
  static constexpr std::uint32_t kNoComma = 0xFFFFFFFFu;

  std::uint32_t node = 0;  // a value node or a KEY_VALUE
  std::uint32_t comma_node = kNoComma;  // the COMMA node behind it, if any
  // The first pass over the group moved the item's trailing comment behind its
  // comma; that text goes with the reorder and is put back here when needed.
  bool comment_moved = false;

  bool has_comma() const { return comma_node != kNoComma; }
  std::optional<ast::Comma> comma(const parser::SyntaxTape& tape) const {
    if (!has_comma()) return std::nullopt;
    return ast::Comma(tape, comma_node);
  }
};

// The item of `node` and the comma behind it, as the tape's readers give them.
inline CommaItem comma_item(std::uint32_t node, const std::optional<ast::Comma>& comma) {
  return {node, comma ? comma->index() : CommaItem::kNoComma, false};
}

// The first pass over a container's groups, items in source order, at most
// `limit` of them: the comma rule of each item (every item but the
// container's last needs a comma; the last keeps or lacks one as written),
// noting whose comment it moved, and the item's own edit,
// `edit_item(item, position)`. The item's edit comes first in the list: a
// reorder inside the item drops every text put after a span that overlaps its
// region, and the item's span holds that region, so a comma or moved comment
// put after the item before such a reorder would be lost.
template <class EditItem>
Changes comma_first_pass(const parser::SyntaxTape& tape, std::vector<std::vector<CommaItem>>& groups,
                         std::size_t limit, EditItem&& edit_item) {
  std::size_t total = 0;
  bool has_last_comma = false;
  for (const auto& group : groups) {
    total += group.size();
    if (!group.empty()) has_last_comma = group.back().has_comma();
  }
  Changes changes;
  std::size_t position = 0;
  for (auto& group : groups) {
    for (CommaItem& item : group) {
      if (position >= limit) return changes;
      append_changes(changes, edit_item(item, position));
      Changes commas =
          comma_trailing_comment(tape, item.node, item.comma(tape), has_last_comma || position + 1 != total);
      item.comment_moved = !commas.empty() && std::holds_alternative<Remove>(commas.front());
      append_changes(changes, std::move(commas));
      ++position;
    }
  }
  return changes;
}

// `order` holds the positions of `written` in their new order. No change when
// it is the written order, or when it is not a permutation of the items.
//
// Beyond the plain reorder, nothing written is lost: a comment that the first
// pass moved behind a comma is put back when its item ends the group without
// one, and a group that now ends in a comment gets a line break before what
// follows it on the same line (a closing bracket or brace).
Changes comma_group_reorder(const parser::SyntaxTape& tape, std::span<const CommaItem> written,
                            std::span<const std::uint32_t> order);

}  // namespace varno::editor
