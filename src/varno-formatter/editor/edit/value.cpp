#include "varno-formatter/editor/edit/node_edits.hpp"

namespace varno::editor {

Changes edit_value(const EditContext& context, const ast::Value& value, const EditPlace& place) {
  if (const auto* table = std::get_if<ast::InlineTable>(&value)) {
    // Without a tree, the node of an inline table of a document free of
    // errors holds one.
    const document::DocumentTreeTable* tree = place.value.table();
    if (place.value.unheld() || (tree && document::is_inline_table(tree->kind))) {
      return edit_inline_table(context, *table, place);
    }
    return {};
  }
  if (const auto* array = std::get_if<ast::Array>(&value)) {
    if (place.value.unheld() || place.value.array()) return edit_array(context, *array, place);
  }
  return {};
}

}  // namespace varno::editor
