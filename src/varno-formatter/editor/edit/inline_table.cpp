/*
 * Collects the changes for one inline table: those of its key-values and commas first, then those
 * of the key order. The key-values are listed once per comma group, and both passes work from
 * these lists. Each key-value is edited from the table's own place, from which edit_key_value
 * walks its keys.
 */
#include <limits>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-formatter/editor/rule/inline_table_keys_order.hpp"

namespace varno::editor {

std::vector<std::vector<CommaItem>> inline_table_key_value_groups(const ast::InlineTable& table) {
  std::vector<std::vector<CommaItem>> groups;
  ast::ChildIter inside(table);
  while (const auto group = ast::next_key_value_with_comma_group(inside)) {
    // Counted first, so that a long group holds its list once, at its size.
    std::size_t count = 0;
    for (ast::ChildIter children(*group); ast::next_key_value_with_comma(children);) ++count;
    std::vector<CommaItem>& items = groups.emplace_back();
    items.reserve(count);
    // The counting loop used up its own iterator, so the group is walked again from its start.
    ast::ChildIter children(*group);
    while (auto pair = ast::next_key_value_with_comma(children)) {
      items.push_back(comma_item(pair->key_value.index(), pair->comma));
    }
  }
  return groups;
}

Changes edit_inline_table(const EditContext& context, const ast::InlineTable& table, const EditPlace& place) {
  const parser::SyntaxTape& tape = table.tape();
  std::vector<std::vector<CommaItem>> groups = inline_table_key_value_groups(table);
  constexpr std::size_t kEveryItem = std::numeric_limits<std::size_t>::max();
  Changes changes = comma_first_pass(tape, groups, kEveryItem, [&](const CommaItem& item, std::size_t) {
    return edit_key_value(context, ast::KeyValue(tape, item.node), place);
  });

  const std::optional<SortOptions> directive =
      read_table_keys_order_option(comment_directive::inline_table_directive_comments(table));
  // Keys are ordered one group at a time, under the same directive for all; these changes are
  // appended after those of the comma pass.
  for (const auto& group : groups) {
    append_changes(changes, inline_table_keys_order_changes(context, tape, group, place, directive));
  }
  return changes;
}

}  // namespace varno::editor
