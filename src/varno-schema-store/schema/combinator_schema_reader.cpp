// The one-of, any-of and all-of records, the combinator part every per-kind
// record carries, and the conditional part.

#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/schema_cell_reader.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

namespace {

// Gives nothing when no cell can be read under "not", so a NotSchema made here holds a cell that
// is not null.
std::optional<NotSchema> read_not(const json::ObjectNode& object, const SchemaReadContext& context) {
  SchemaCellPtr cell = read_cell_of(object, object->get("not"), context);
  if (!cell) return std::nullopt;
  return NotSchema{std::move(cell)};
}

// Fills the fields the one-of, any-of and all-of records share, both for a schema that stands
// alone and for a part inside another record. Title, default, examples and the rest come from the
// object that holds the keyword, so a part repeats what its enclosing schema says.
void fill_combinator(const json::ObjectNode& object, std::string_view members_key, const SchemaReadContext& context,
                     CombinatorFields& record) {
  const json::JsonObjectRef o = object.ref();
  record.title = keyword::text(o, "title");
  record.description = keyword::text(o, "description");
  record.range = o.span();
  record.schemas = read_referable_schema_list(object, members_key, context);
  // A missing list becomes an empty one, so later code finds a member list in the record whatever
  // the keyword held.
  if (!record.schemas) record.schemas = make_member_list({});
  record.default_value = keyword::literal(o, "default");
  record.examples = keyword::list<platform::JsonValue>(o, "examples", keyword::any_of);
  record.deprecation = read_deprecation(o);
  if (const std::optional<std::string> order = keyword::text(o, "x-varno-table-keys-order")) {
    record.keys_order = table_keys_order_from_name(*order);
  }
  record.not_schema = read_not(object, context);
  record.if_then_else = read_if_then_else(object, context);
}

// The kind and Record must name the same alternative, because the pointer from as_mutable is
// dereferenced without a check.
template <class Record>
ValueSchemaPtr read_combinator(ValueSchema::Kind kind, const json::ObjectNode& object, std::string_view members_key,
                               const SchemaReadContext& context) {
  auto schema = std::make_shared<ValueSchema>(kind);
  fill_combinator(object, members_key, context, *schema->as_mutable<Record>());
  return schema;
}

// Builds the bare record with no ValueSchema around it; it can be changed only until it is
// returned as shared const.
template <class Record>
std::shared_ptr<const Record> read_combinator_part(const json::ObjectNode& object, std::string_view members_key,
                                                   const SchemaReadContext& context) {
  auto record = std::make_shared<Record>();
  fill_combinator(object, members_key, context, *record);
  return record;
}

}  // namespace

ValueSchemaPtr read_one_of_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  return read_combinator<OneOfSchema>(ValueSchema::Kind::OneOf, object, "oneOf", context);
}

ValueSchemaPtr read_any_of_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  return read_combinator<AnyOfSchema>(ValueSchema::Kind::AnyOf, object, "anyOf", context);
}

ValueSchemaPtr read_all_of_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  return read_combinator<AllOfSchema>(ValueSchema::Kind::AllOf, object, "allOf", context);
}

// The keywords are read independently, so an object with both oneOf and allOf keeps both parts,
// and an absent keyword leaves its pointer as the caller passed it. Testing for the key first
// matters: fill_combinator would otherwise make a record with an empty member list for a keyword
// that is not there.
void read_schema_combinators(const json::ObjectNode& object, const SchemaReadContext& context,
                             SchemaCombinators& combinators) {
  if (object->contains("oneOf")) combinators.one_of = read_combinator_part<OneOfSchema>(object, "oneOf", context);
  if (object->contains("anyOf")) combinators.any_of = read_combinator_part<AnyOfSchema>(object, "anyOf", context);
  if (object->contains("allOf")) combinators.all_of = read_combinator_part<AllOfSchema>(object, "allOf", context);
  combinators.not_schema = read_not(object, context);
}

// The condition decides whether there is a record: without a readable "if", then and else are
// ignored. With one, either branch may be a null cell, so users of the record must check each
// before following it.
std::optional<IfThenElseSchema> read_if_then_else(const json::ObjectNode& object, const SchemaReadContext& context) {
  SchemaCellPtr if_schema = read_cell_of(object, object->get("if"), context);
  if (!if_schema) return std::nullopt;
  IfThenElseSchema conditional;
  conditional.if_schema = std::move(if_schema);
  conditional.then_schema = read_cell_of(object, object->get("then"), context);
  conditional.else_schema = read_cell_of(object, object->get("else"), context);
  return conditional;
}

}  // namespace varno::schema
