#pragma once
// A document schema whose root object is a reference: a "$ref" is resolved
// while the document schema is built (a reference back to the document finds
// the unfinished copy the store is given meanwhile); a "$dynamicRef" or
// "$recursiveRef" depends on the scope of each use and is kept in an all-of.

#include "varno-schema-store/schema/document_schema.hpp"

namespace varno::schema {

void attach_root_reference(DocumentSchema& record, ReferenceSchema reference, const SchemaReadContext& context,
                           SchemaSource& store);

}  // namespace varno::schema
