#pragma once
// Two questions about a value schema as a whole, looking through its
// combinators to the members already resolved (a member still a reference is
// not resolved here): the value type messages show, and whether the schema is
// deprecated. A schema met again on the same path counts like an unresolved
// member, so a schema that holds itself still gives an answer.

#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-schema-store/schema/value_type.hpp"

namespace varno::schema {

ValueType schema_view_value_type(const ValueSchema& schema);

Deprecation schema_view_deprecation(const ValueSchema& schema);

}  // namespace varno::schema
