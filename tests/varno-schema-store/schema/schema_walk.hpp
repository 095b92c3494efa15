#pragma once
// Visits every part of a read schema (combinator members, cells, properties)
// by taking each shared slot apart, as users of the model do; a walk deeper
// than any schema text can make is an internal failure.

#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema::testing {

// The number of entries visited.
std::size_t walk_schema(const ReferableValueSchema& entry);

}  // namespace varno::schema::testing
