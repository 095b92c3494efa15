#pragma once
// The schema of the toolkit's own configuration file, written from the
// configuration's descriptor tables: every record, key, enumeration and union
// of the model is in it, so a key added to the model cannot be missing.

#include "varno-schema-store/schema_texts/schema_text.hpp"

namespace varno::schema_store::texts {

SchemaText configuration_schema();

}  // namespace varno::schema_store::texts
