#pragma once
// Subschema keywords read into shared cells, as the array, table and
// combinator readers hold them.

#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

// The cell of a subschema value; null when it is no schema (or is hidden).
inline SchemaCellPtr read_cell_of(const json::ObjectNode& object, json::JsonNodeRef value,
                                  const SchemaReadContext& context) {
  if (!value) return nullptr;
  std::optional<ReferableValueSchema> schema = read_referable_schema(object, value, context);
  return schema ? make_cell(std::move(*schema)) : nullptr;
}

// "additionalItems" and the like: an object gives true and its schema, a
// boolean its value; any other form leaves both absent.
inline void read_additional(const json::ObjectNode& object, json::JsonNodeRef value,
                            const SchemaReadContext& context, std::optional<bool>& allowed,
                            SchemaCellPtr& schema) {
  if (!value) return;
  if (value.is_object()) {
    allowed = true;
    schema = read_cell_of(object, value, context);
  } else if (value.is_bool()) {
    allowed = *value.as_bool();
  }
}

}  // namespace varno::schema
