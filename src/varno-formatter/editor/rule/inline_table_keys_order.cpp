/*
 * Passes the group's nodes to the table keys order and the resulting permutation to the comma
 * reorder, leaving the group as written when there is none.
 */
#include "varno-formatter/editor/rule/inline_table_keys_order.hpp"

#include <vector>

#include "varno-formatter/editor/rule/table_keys_order.hpp"

namespace varno::editor {

Changes inline_table_keys_order_changes(const EditContext& context, const parser::SyntaxTape& tape,
                                        std::span<const CommaItem> group, const EditPlace& place,
                                        const std::optional<SortOptions>& directive) {
  std::vector<std::uint32_t> key_values;
  key_values.reserve(group.size());
  // Keeps one node for each item in the same sequence, so that positions into `key_values` are
  // also positions into `group`.
  for (const CommaItem& item : group) key_values.push_back(item.node);
  const auto order = key_values_order(context, tape, key_values, place, directive);
  if (!order) return {};
  return comma_group_reorder(tape, group, *order);
}

}  // namespace varno::editor
