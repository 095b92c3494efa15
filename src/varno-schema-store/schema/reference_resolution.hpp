#pragma once
// Resolving one referable entry at a place: a "$ref", "$dynamicRef" or
// "$recursiveRef" is followed through the definitions, the anchor tables, the
// dynamic scope, a JSON pointer or another document fetched through the store,
// the reference's sibling keywords are carried onto what it finds, and a
// target that is itself a reference is followed in turn. Three outcomes: the
// current schema, none (the reference leads to no schema), or a store error.

#include <optional>

#include "varno-schema-store/schema/current_schema.hpp"

namespace varno::schema {

using ResolveResult = StoreResult<std::optional<CurrentSchema>>;

// Resolves `referable`, the caller's private copy, at `place`, whose scope
// list already starts with its base URI. A "$ref" that resolves leaves the
// copy resolved (the caller may store it back); other kinds leave it as it
// was. A chain of references that comes back to one already followed ends
// with none.
ResolveResult resolve_referable_schema(ReferableValueSchema& referable, const SchemaPlace& place, SchemaSource& store);

// As above, with the caller's scope list, to which the base URI is put in
// front first.
ResolveResult resolve_referable_at(ReferableValueSchema& referable, const SchemaPlace& place, SchemaSource& store);

// The current schema of a document schema's resource with the given value
// schema and node, every URI its own.
CurrentSchema current_schema_of_resource(const DocumentSchema& document, ValueSchemaPtr value_schema,
                                         SchemaNodePtr node, SchemaTablePtr definitions, const ScopeUris& scope_uris,
                                         std::optional<bool> strict);

// Joins two optional nodes into one that requires both (`first`'s span).
SchemaNodePtr merge_schema_nodes(const SchemaNodePtr& first, const SchemaNodePtr& second);

}  // namespace varno::schema
