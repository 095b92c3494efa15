// The record of table schemas: properties, pattern and additional
// properties, property names, required keys, dependencies, counts, literals,
// and the keys order and labels of the extension keys.

#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/schema_cell_reader.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

namespace {

// A member whose value gives no schema is left out. When a key is repeated, the last value that
// gives a schema wins.
OrderedMap<PropertySchema> read_properties(const json::ObjectNode& object, json::JsonObjectRef members,
                                           const SchemaReadContext& context) {
  OrderedMap<PropertySchema> map;
  for (json::JsonMemberRef member : members) {
    if (std::optional<ReferableValueSchema> schema = read_referable_schema(object, member.value(), context)) {
      map.insert_or_assign(std::string(member.key()), PropertySchema{member.key_span(), std::move(*schema)});
    }
  }
  return map;
}

// A whole-table order, or one per group where every member is valid
// ("schema" only for "properties").
std::optional<TableKeysOrderSpec> read_keys_order(json::JsonNodeRef value) {
  if (!value) return std::nullopt;
  if (value.is_string()) {
    // A whole-table order may be any known name; the limit on "schema" applies only to groups.
    const std::optional<TableKeysOrder> order = table_keys_order_from_name(*value.as_string());
    if (!order) return std::nullopt;
    return TableKeysOrderSpec{*order, {}};
  }
  const json::JsonObjectRef object = value.as_object();
  if (!object) return std::nullopt;
  // An empty object gives a spec without groups, which differs from the nullopt of an invalid
  // value.
  TableKeysOrderSpec spec;
  for (json::JsonMemberRef member : object) {
    const std::optional<TableKeysGroup> group = table_keys_group_from_name(member.key());
    if (!group || !member.value().is_string()) return std::nullopt;
    const std::optional<TableKeysOrder> order = table_keys_order_from_name(*member.value().as_string());
    // One bad member discards the whole spec, including the groups already read, so a partly valid
    // order is never applied.
    if (!order || (*order == TableKeysOrder::Schema && *group != TableKeysGroup::Properties)) return std::nullopt;
    spec.groups.emplace_back(*group, *order);
  }
  return spec;
}

// Elements that are not strings are dropped: ["a", 1, "b"] gives "a" and "b".
std::vector<std::string> string_elements(json::JsonArrayRef array) {
  std::vector<std::string> names;
  for (json::JsonNodeRef element : array) {
    if (element.is_string()) names.emplace_back(*element.as_string());
  }
  return names;
}

// A missing key and a value that is not an object both give an empty reference, so callers need a
// single test.
json::JsonObjectRef object_member(json::JsonObjectRef object, std::string_view key) {
  const json::JsonNodeRef value = object.get(key);
  return value ? value.as_object() : json::JsonObjectRef();
}

}  // namespace

// Builds the schema and fills its record in place. Optional parts are set only when their keyword
// has a usable form, so readers of the record must test the pointers that may be null.
ValueSchemaPtr read_table_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  const json::JsonObjectRef o = object.ref();
  auto schema = std::make_shared<ValueSchema>(ValueSchema::Kind::Table);
  TableSchema& record = *schema->as_mutable<TableSchema>();
  // The map is made even when "properties" is missing or not an object, because
  // `table_property_keys` and `resolve_property` use it without a null test.
  const json::JsonObjectRef properties = object_member(o, "properties");
  record.properties = std::make_shared<PropertyMap>(properties ? read_properties(object, properties, context)
                                                               : OrderedMap<PropertySchema>());
  if (const json::JsonObjectRef patterns = object_member(o, "patternProperties")) {
    record.pattern_properties = std::make_shared<PropertyMap>(read_properties(object, patterns, context));
  }
  read_additional(object, o.get("additionalProperties"), context, record.additional_properties,
                  record.additional_properties_schema);
  // Draft 7 does not define "unevaluatedProperties", so there the keyword is ignored and both
  // fields keep their initial values.
  if (context.dialect != JsonSchemaDialect::Draft07) {
    read_additional(object, o.get("unevaluatedProperties"), context, record.unevaluated_properties,
                    record.unevaluated_properties_schema);
  }
  record.keys_order = read_keys_order(o.get("x-varno-table-keys-order"));
  record.array_values_order_by = keyword::text(o, "x-varno-array-values-order-by");
  read_schema_combinators(object, context, record.combinators);
  record.title = keyword::text(o, "title");
  record.description = keyword::text(o, "description");
  record.range = o.span();
  record.required = keyword::list<std::string>(o, "required", keyword::string_of);
  // Each value takes one of two forms: {"a": ["b"], "c": {"title": "t"}} stores a list of names
  // under "a" and a schema cell under "c". A value that fits neither is skipped. An empty object
  // still gives a map, so a non-null pointer does not mean there are entries.
  if (const json::JsonObjectRef members = object_member(o, "dependencies")) {
    OrderedMap<Dependency> dependencies;
    for (json::JsonMemberRef member : members) {
      if (const json::JsonArrayRef names = member.value().as_array()) {
        dependencies.insert_or_assign(std::string(member.key()), Dependency(string_elements(names)));
      } else if (SchemaCellPtr cell = read_cell_of(object, member.value(), context)) {
        dependencies.insert_or_assign(std::string(member.key()), Dependency(std::move(cell)));
      }
    }
    record.dependencies = std::make_shared<const OrderedMap<Dependency>>(std::move(dependencies));
  }
  if (const json::JsonObjectRef members = object_member(o, "dependentRequired")) {
    OrderedMap<std::vector<std::string>> required;
    for (json::JsonMemberRef member : members) {
      // An empty array still stores its key with no names; a value that is not an array stores
      // nothing.
      if (const json::JsonArrayRef names = member.value().as_array()) {
        required.insert_or_assign(std::string(member.key()), string_elements(names));
      }
    }
    record.dependent_required = std::make_shared<const OrderedMap<std::vector<std::string>>>(std::move(required));
  }
  if (const json::JsonObjectRef members = object_member(o, "dependentSchemas")) {
    OrderedMap<SchemaCellPtr> schemas;
    for (json::JsonMemberRef member : members) {
      // Members without a cell are skipped, so the stored pointers are never null.
      if (SchemaCellPtr cell = read_cell_of(object, member.value(), context)) {
        schemas.insert_or_assign(std::string(member.key()), std::move(cell));
      }
    }
    record.dependent_schemas = std::make_shared<const OrderedMap<SchemaCellPtr>>(std::move(schemas));
  }
  record.min_properties = keyword::count(o, "minProperties");
  record.max_properties = keyword::count(o, "maxProperties");
  record.enum_values = keyword::list<platform::JsonObject>(o, "enum", keyword::object_of);
  // A "default" or "const" that is not an object is ignored: "const": 5 leaves `const_value` as it
  // was initialized.
  if (const json::JsonObjectRef value = object_member(o, "default")) record.default_value = json::json_object_from_node(value);
  if (const json::JsonObjectRef value = object_member(o, "const")) record.const_value = json::json_object_from_node(value);
  record.examples = keyword::list<platform::JsonObject>(o, "examples", keyword::object_of);
  record.deprecation = read_deprecation(o);
  record.additional_key_label = keyword::text(o, "x-varno-additional-key-label");
  record.if_then_else = read_if_then_else(object, context);
  if (const json::JsonNodeRef names = o.get("propertyNames")) {
    if (std::optional<ReferableValueSchema> names_schema = read_referable_schema(object, names, context)) {
      // A name schema written without "type" still describes strings.
      if (ResolvedSchema* resolved = names_schema->as_resolved(); resolved != nullptr && resolved->node) {
        // The same node was just read with the caller's context. The rebuild uses a copy with null
        // anchor pointers, so it cannot touch the caller's anchor collections a second time.
        SchemaReadContext without_anchors = context;
        without_anchors.anchors = nullptr;
        without_anchors.dynamic_anchors = nullptr;
        // The rebuild replaces whatever value schema the first read gave, so {"maxLength": 3} is
        // read as a string schema. If it returns null, the first one stays.
        if (ValueSchemaPtr as_string = build_kind_schema(*resolved->node, JsonSchemaType::String, without_anchors)) {
          resolved->value_schema = std::move(as_string);
        }
      }
      // The cell is made last because the replacement above edits `names_schema` directly, before
      // it becomes a shared entry.
      record.property_names = make_cell(std::move(*names_schema));
    }
  }
  return schema;
}

}  // namespace varno::schema
