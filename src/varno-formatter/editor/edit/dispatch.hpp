#pragma once
// The walk from the place of a node's parent to the place its keys name: one
// key step at a time down the document tree, the accessor path growing by the
// step. At the end the node's own edit runs there. A step that the tree does
// not hold (a missing key, an index past the end, a scalar on the way) ends the
// walk with no change.
//
// Each step only ever continues the walk, so it is a loop; its length is the
// number of keys of one dotted key or header, which the parser bounds.

#include <span>
#include <utility>

#include "varno-formatter/editor/edit_context.hpp"

namespace varno::editor {

// `path` is the start place's path, extended for the walk and restored on
// return; `keys` the steps to walk; `node_edit` is called with the place at
// the end.
template <class NodeEdit>
Changes dispatch_edit(const CurrentSchema* schema, AccessorPath& path, TreeValue value,
                      std::span<const Accessor> keys, NodeEdit&& node_edit) {
  const PathRestore restore(path);
  while (true) {
    // The schema steps join here: a configured sub-schema for `path` replaces
    // `schema`, and a one-of, any-of or all-of schema gives way to its first
    // member that validates `value`.
    if (keys.empty()) return std::forward<NodeEdit>(node_edit)(EditPlace{value, path, schema});
    const Accessor& step = keys.front();
    const document::DocumentTreeValue* child = nullptr;
    if (step.is_key()) {
      if (const document::DocumentTreeTable* table = value.table()) child = table->find(step.key());
    } else if (const document::DocumentTreeArray* array = value.array()) {
      if (step.index() < array->values.size()) child = &array->values[step.index()];
    }
    if (!child) return {};
    path.push_back(step);
    value = TreeValue(*child);
    keys = keys.subspan(1);
    // The schema of the step joins here: the property, pattern-property or
    // additional-property schema of a table schema, or the items' schema of
    // an array schema.
    schema = nullptr;
  }
}

}  // namespace varno::editor
