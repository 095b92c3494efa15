#pragma once
// The schemas of key and value directives, written from the rule tables of the
// directive option records, so that a rule added to a record is in its text.

#include <vector>

#include "varno-schema-store/schema_texts/schema_text.hpp"

namespace varno::schema_store::texts {

// The 18 texts of key and value directives, one per distinct rule set.
std::vector<SchemaText> value_directive_schemas();

}  // namespace varno::schema_store::texts
