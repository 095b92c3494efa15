#pragma once
// Finding a node of a parsed JSON document by a "#"-form JSON pointer. Two
// walks with different rules:
// - `find_json_pointer_target`, for the recorded locations of schema
//   resources: strict "#/" form, every token counts (empty ones too), no
//   percent-decoding;
// - `resolve_json_pointer`, for pointers written in references: the text
//   after "#" is percent-decoded first, empty pieces add no step, and "#name"
//   selects a member of the root.

#include <optional>
#include <string>
#include <string_view>

#include "varno-json/json_node.hpp"

namespace varno::schema {

json::JsonNodeRef find_json_pointer_target(json::JsonNodeRef root, std::string_view pointer);

json::JsonNodeRef resolve_json_pointer(json::JsonNodeRef root, std::string_view reference);

// The element index a pointer token names: an optional "+" and one or more
// ASCII digits, within the range of a machine word.
std::optional<std::size_t> json_pointer_index(std::string_view token);

// A pointer token with "~1" read as "/" and then "~0" as "~".
std::string unescape_json_pointer_token(std::string_view token);

// A member name written as a pointer token: "~" as "~0", then "/" as "~1".
std::string escape_json_pointer_token(std::string_view name);

}  // namespace varno::schema
