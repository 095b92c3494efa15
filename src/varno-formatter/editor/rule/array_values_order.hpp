#pragma once
// The entry of the array values order rule for one value group of an array:
// which sort method applies, strongest first (a directive that disables the
// rule or a configuration override that switches it off; the directive's
// method; the override's method; the array schema's `x-varno-array-values-order`
// while schema ordering is switched on), the new order, and its changes.

#include <optional>
#include <span>

#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/rule/comma_group_reorder.hpp"
#include "varno-formatter/editor/rule/directive_format_rules.hpp"
#include "varno-formatter/editor/rule/sortable_values.hpp"

namespace varno::editor {

// `group` as written and, for each of its values, its value in the tree, the
// first of them at `first_position` in the whole array; `path` is the array's
// path, `schema` the array's schema and `items_schema`
// that of its items; `directive` the array's array-values-order directive.
Changes array_values_order_changes(const EditContext& context, const parser::SyntaxTape& tape,
                                   std::span<const CommaItem> group,
                                   std::span<const document::DocumentTreeValue> values,
                                   std::size_t first_position, const AccessorPath& path, const CurrentSchema* schema,
                                   const CurrentSchema* items_schema, const std::optional<SortOptions>& directive);

}  // namespace varno::editor
