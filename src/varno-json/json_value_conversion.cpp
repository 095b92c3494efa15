/*
 * Deep-copies a parsed JSON tree into platform values by mutual recursion. The kind of a node
 * picks one branch; arrays and objects go to their own helper, which calls back for each child,
 * and scalars end the descent.
 */
#include "varno-json/json_value_conversion.hpp"

namespace varno::json {

// The tree is at most 128 containers deep, so the conversion recurses.
platform::JsonValue json_value_from_node(JsonNodeRef node) {
  // Testing the kind first is what lets each branch dereference its accessor's result without a
  // check.
  switch (node.kind()) {
    case JsonNodeKind::Null: return platform::JsonValue(nullptr);
    case JsonNodeKind::Bool: return platform::JsonValue(*node.as_bool());
    case JsonNodeKind::Number: return platform::JsonValue(*node.as_number());
    case JsonNodeKind::String: return platform::JsonValue(*node.as_string());
    case JsonNodeKind::Array: return platform::JsonValue(json_values_from_nodes(node.as_array()));
    case JsonNodeKind::Object: return platform::JsonValue(json_object_from_node(node.as_object()));
  }
  // Reached only when the kind matches none of the cases.
  return platform::JsonValue(nullptr);
}

platform::JsonObject json_object_from_node(JsonObjectRef object) {
  platform::JsonObject result;
  result.reserve(object.size());
  // The key is copied into a string of its own.
  for (JsonMemberRef member : object) result.insert(std::string(member.key()), json_value_from_node(member.value()));
  return result;
}

std::vector<platform::JsonValue> json_values_from_nodes(JsonArrayRef array) {
  std::vector<platform::JsonValue> values;
  values.reserve(array.size());
  for (JsonNodeRef item : array) values.push_back(json_value_from_node(item));
  return values;
}

}  // namespace varno::json
