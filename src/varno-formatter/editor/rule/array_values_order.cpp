#include "varno-formatter/editor/rule/array_values_order.hpp"

#include <vector>

#include "varno-formatter/editor/schema_roads.hpp"

namespace varno::editor {

Changes array_values_order_changes(const EditContext& context, const parser::SyntaxTape& tape,
                                   std::span<const CommaItem> group,
                                   std::span<const document::DocumentTreeValue* const> values, const AccessorPath& path,
                                   const CurrentSchema*, const CurrentSchema* items_schema,
                                   const std::optional<SortOptions>& directive) {
  if (group.empty() || values.size() < group.size()) return {};
  if (comment_directive::sort_disabled(directive)) return {};
  std::optional<SortMethod> method;
  if (directive) {
    if (const auto* named = std::get_if<SortMethod>(&*directive)) method = *named;
  }
  const std::optional<ValuesOrderOverride> override = array_values_order_override(context, items_schema, path);
  if (override && override->disabled) return {};
  if (!method && override) method = override->method;
  if (!method) {
    if (!override && !array_values_order_enabled(context, items_schema)) return {};
    // The array schema's `x-varno-array-values-order` joins here: one method
    // for the group, or one per member of the items' one-of or any-of schema,
    // the values grouped by the first member they validate against.
    return {};
  }

  std::vector<SortableElement> elements;
  elements.reserve(group.size());
  for (std::size_t i = 0; i < group.size(); ++i) elements.push_back({group[i].node, values[i]});
  const std::optional<SortableValues> sortable = collect_sortable_values(tape, elements, items_schema);
  if (!sortable) return {};
  return comma_group_reorder(tape, group, sort_values_by_method(*sortable, *method));
}

}  // namespace varno::editor
