#pragma once
// The walk from the place of a node's parent to the place its keys name: one
// key step at a time down the document tree, the accessor path growing by the
// step and the schema following it. At each place a configured sub-schema or
// a combinator's validated member may take over (schema_walk.hpp); one step
// down the schema is the step's schema of the one above. At the end the
// node's own edit runs there. A step that the tree does not hold (a missing
// key, an index past the end, a scalar on the way), or a combinator whose
// members do not resolve, ends the walk with no change. Where the run holds no
// tree, the walk only extends the path.
//
// Each step only ever continues the walk, so it is a loop; its length is the
// number of keys of one dotted key or header, which the parser bounds.

#include <optional>
#include <span>
#include <utility>

#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/schema_walk.hpp"

namespace varno::editor {

// `schema` and `path` are the start place's, `path` extended for the walk and
// restored on return; `keys` the steps to walk; `node_edit` is called with the
// place at the end.
template <class NodeEdit>
Changes dispatch_edit(const EditContext& context, const CurrentSchema* schema, AccessorPath& path, TreeValue value,
                      std::span<const Accessor> keys, NodeEdit&& node_edit) {
  const PathRestore restore(path);
  std::optional<CurrentSchema> step_found;  // the schema of the last step, which `schema` then names
  while (true) {
    const PlaceSchema in_force = schema_at_place(context, schema, value, path);
    if (!in_force.resolved) return {};
    if (keys.empty()) return std::forward<NodeEdit>(node_edit)(EditPlace{value, path, in_force.get()});
    const Accessor& step = keys.front();
    const document::DocumentTreeValue* child = nullptr;
    if (value.unheld()) {
      // Without a tree no schema is in force, and every step of a document
      // free of errors is held: the walk goes on without values.
      path.push_back(step);
      keys = keys.subspan(1);
      schema = nullptr;
      continue;
    }
    if (step.is_key()) {
      if (const document::DocumentTreeTable* table = value.table()) child = table->find(step.key());
    } else if (const document::DocumentTreeArray* array = value.array()) {
      if (step.index() < array->values.size()) child = &array->values[step.index()];
    }
    if (!child) return {};
    std::optional<CurrentSchema> next = in_force.get() ? step_schema(context, *in_force.get(), step) : std::nullopt;
    path.push_back(step);
    value = TreeValue(*child);
    keys = keys.subspan(1);
    step_found = std::move(next);
    schema = step_found ? &*step_found : nullptr;
  }
}

}  // namespace varno::editor
