#pragma once
// The properties of a table schema: their keys in declaration order, and the
// current schema of one property or pattern property, resolved on first use.

#include <string>
#include <vector>

#include "varno-schema-store/schema/shared_resolution.hpp"

namespace varno::schema {

std::vector<std::string> table_property_keys(const TableSchema& table);

// None when the table declares no such property.
ResolveResult resolve_property(const TableSchema& table, std::string_view key, const SchemaPlace& place,
                               SchemaSource& store);

// The schema stored under exactly this pattern text (the caller matches keys
// against patterns); none without such a pattern.
ResolveResult resolve_pattern_property(const TableSchema& table, std::string_view pattern, const SchemaPlace& place,
                                       SchemaSource& store);

}  // namespace varno::schema
