/*
 * Answers property lookups on a table schema by passing them to its shared maps.
 */
#include "varno-schema-store/schema/table_property_access.hpp"

namespace varno::schema {

std::vector<std::string> table_property_keys(const TableSchema& table) { return table.properties->keys(); }

ResolveResult resolve_property(const TableSchema& table, std::string_view key, const SchemaPlace& place,
                               SchemaSource& store) {
  return resolve_map_entry(table.properties, key, place, store);
}

ResolveResult resolve_pattern_property(const TableSchema& table, std::string_view pattern, const SchemaPlace& place,
                                       SchemaSource& store) {
  // Unlike `properties`, which the reader sets even for a table without any, this map is null when
  // the schema has no "patternProperties" object.
  if (!table.pattern_properties) return std::optional<CurrentSchema>();
  return resolve_map_entry(table.pattern_properties, pattern, place, store);
}

}  // namespace varno::schema
