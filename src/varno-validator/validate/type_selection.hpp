#pragma once
// Choosing the schema that a value of one JSON type is validated against.
//
// A schema object that admits several JSON types is held as one record per
// kind; a record met where another kind's value stands says nothing about
// that value. `select_type_schema` narrows a schema in force to the record of
// the value's JSON type, rebuilding it from the schema object when a record
// of that type could say more than the one at hand (a reference whose sibling
// keywords add to its target, for one). `derive_type_schema` is the step
// every kind's validation takes first: whether a schema rebuilt for the
// value's type replaces the one in force.
//
// The names of these steps differ by kind where the value checks and the
// validator core describe them: `type_schema_for_kind` (booleans, numbers,
// date-times), `implicit_table_schema`, `implicit_array_schema` and
// `derive_string_schema` (strings and keys) are all `derive_type_schema`.

#include <optional>

#include "varno-schema-store/schema/schema_keywords.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::validate {

using schema::JsonSchemaType;
using SchemaKind = schema::ValueSchema::Kind;

// Whether a record of `kind` is the record of values of JSON type `type`
// (a float record also serves integers, and the date-time records strings).
bool schema_corresponds_to(SchemaKind kind, JsonSchemaType type);

// Whether the schema object could add to a record of `type` that corresponds
// to it: false without a node or when the node does not admit the type; for
// a corresponding record, false once it was joined with all-of members, else
// whether the node's reference siblings constrain the type.
bool schema_accepts_value_kind(const schema::ValueSchema& value_schema, const schema::SchemaNode* node,
                               JsonSchemaType type);

// The candidate narrowed to JSON type `type`, or none when its node cannot
// describe a value of that type.
std::optional<CurrentSchema> select_type_schema(const CurrentSchema& candidate, JsonSchemaType type,
                                                ValidationRun& run);

// Whether a record of `kind` is one of the validating kind's own forms.
using OwnForms = bool (*)(SchemaKind kind);

// The schema rebuilt for a value of JSON type `type` that replaces the one in
// force, or none when the one in force stays. A rebuilt schema has no node,
// so a validation restarted with it keeps it. A node that may name the type
// but admits none of its values gives a never-matching schema.
std::optional<CurrentSchema> derive_type_schema(const CurrentSchema* in_force, JsonSchemaType type,
                                                OwnForms own_forms, ValidationRun& run);

}  // namespace varno::validate
