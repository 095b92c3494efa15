/*
 * Carries an edit from the place of a key-value's parent to its value: the keys become accessor
 * steps, dispatch_edit walks them, and edit_value runs at the place reached.
 */
#include "varno-formatter/editor/edit/dispatch.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-formatter/editor/rule/table_keys_order.hpp"

namespace varno::editor {

Changes edit_key_value(const EditContext& context, const ast::KeyValue& key_value, const EditPlace& parent) {
  // Only arrays and inline tables have edits, so nothing else needs the walk.
  const std::optional<ast::Value> value = key_value.value();
  if (!value || !(std::holds_alternative<ast::Array>(*value) || std::holds_alternative<ast::InlineTable>(*value))) {
    return {};
  }
  if (!key_value.keys()) return {};
  // For `a.b = [1]` the walk takes two steps, `a` then `b`, before the array is edited.
  const AccessorPath keys = key_value_path(key_value, context.toml_version);
  return dispatch_edit(context, parent.schema, parent.path, parent.value, keys,
                       [&](const EditPlace& place) { return edit_value(context, *value, place); });
}

}  // namespace varno::editor
