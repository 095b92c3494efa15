#pragma once
// Document-tree values as plain JSON values, as the validator compares them
// with schema literals and shows them in messages.

#include <span>
#include <vector>

#include "platform/json_value.hpp"
#include "varno-document/document_tree.hpp"

namespace varno::schema {

// Floats within 2^63 in magnitude and without a fraction become integers;
// date-times become their display texts; an Incomplete value becomes null.
platform::JsonValue document_value_to_json_value(const document::DocumentTreeValue& value);
std::vector<platform::JsonValue> document_values_to_json_values(std::span<const document::DocumentTreeValue> values);

}  // namespace varno::schema
