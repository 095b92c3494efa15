#pragma once
// Targets named by JSON pointer inside a schema document: the pointer is
// walked from the document root, re-based at every embedded resource (an
// object with its own "$id") it passes, and the schema found at its end is
// read under the resource's dialect.

#include <optional>

#include "varno-schema-store/schema/current_schema.hpp"

namespace varno::schema {

struct ResolutionChain;

struct PointerTarget {
  const platform::Url* base;   // the document or resource, fragment removed
  std::string_view pointer;    // "#" alone or "#/..." (possibly percent-encoded)
  OptionalDialect dialect;     // known for the referring resource, or none
  SchemaTablePtr definitions;  // carried by a target read in place
  const ScopeUris* scope_uris;
  std::optional<bool> strict;
};

// The current schema of the target; none when the store has no source for the
// base. A pointer that leads nowhere is InvalidJsonPointer. A target that is
// itself a reference is followed.
StoreResult<std::optional<CurrentSchema>> resolve_reference_target(const PointerTarget& target, SchemaSource& store,
                                                                   ResolutionChain& chain);

// The value schema at a pointer of a parsed document: true and false as
// Always and Never, an object built from its keywords; none for any other
// value or a pointer that leads nowhere.
ValueSchemaPtr read_schema_at_json_pointer(const json::JsonValueNode& root, std::string_view pointer,
                                           const StringFormats& string_formats, OptionalDialect dialect);

// A cache of one loaded document: the value schema and node read at each of
// its pointer targets in each dialect, kept from the first read. A target
// named by pointer ("#", "#/anyOf/0", "#/x/n") is then read once per document,
// as a definition is: each use gets its own copy of the target's top records,
// but the subschema slots under them are shared, so a recursive schema is not
// read again at every level, and what one use resolves stays resolved.
std::shared_ptr<PointerTargetSchemas> make_pointer_target_schemas();

// The dialect the resource registry records for the resource of `uri`.
OptionalDialect schema_resource_dialect(const SchemaSource& store, const platform::Url& uri);

}  // namespace varno::schema
