#pragma once
// Plain JSON values taken from parsed nodes: spans dropped, every part owned,
// nothing shared with the tree.

#include <vector>

#include "platform/json_value.hpp"
#include "varno-json/json_node.hpp"

namespace varno::json {

platform::JsonValue json_value_from_node(JsonNodeRef node);
platform::JsonObject json_object_from_node(JsonObjectRef object);
std::vector<platform::JsonValue> json_values_from_nodes(JsonArrayRef array);

}  // namespace varno::json
