// The record of array schemas, in the item spellings of the three dialects:
// "items" as a list with "additionalItems" (draft-07, 2019-09), or
// "prefixItems" with "items" (2020-12, and a resource of no known dialect).

#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/schema_cell_reader.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

namespace {

// A string gives the Single form. An object gives the form of its first member, in document order,
// that is named oneOf or anyOf and holds an array. An absent value, an unknown order name or
// another shape gives no order at all.
std::optional<ArrayValuesOrderSpec> read_values_order(json::JsonNodeRef value) {
  if (!value) return std::nullopt;
  if (value.is_string()) {
    const std::optional<ArrayValuesOrder> order = array_values_order_from_name(*value.as_string());
    if (!order) return std::nullopt;
    return ArrayValuesOrderSpec{ArrayValuesOrderSpec::Form::Single, *order, {}};
  }
  const json::JsonObjectRef object = value.as_object();
  if (!object) return std::nullopt;
  for (json::JsonMemberRef member : object) {
    const bool one_of = member.key() == "oneOf";
    if ((!one_of && member.key() != "anyOf") || !member.value().is_array()) continue;
    ArrayValuesOrderSpec spec{one_of ? ArrayValuesOrderSpec::Form::OneOf : ArrayValuesOrderSpec::Form::AnyOf,
                              ArrayValuesOrder::Ascending, {}};
    for (json::JsonNodeRef element : member.value().as_array()) {
      // Elements that are not strings or not known names are left out, so the list may end up
      // shorter than the array, or empty, and the spec is still returned.
      if (!element.is_string()) continue;
      if (auto order = array_values_order_from_name(*element.as_string())) spec.orders.push_back(*order);
    }
    return spec;
  }
  return std::nullopt;
}

}  // namespace

ValueSchemaPtr read_array_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  const json::JsonObjectRef o = object.ref();
  // A resource without a known dialect is read by the 2020-12 rules here.
  const bool prefix_items_dialect = !context.dialect || *context.dialect == JsonSchemaDialect::Draft2020_12;
  const json::JsonNodeRef items = o.get("items");
  const json::JsonNodeRef prefix_items = o.get("prefixItems");
  const bool tuple_form = prefix_items || (items && items.is_array());

  auto schema = std::make_shared<ValueSchema>(ValueSchema::Kind::Array);
  ArraySchema& record = *schema->as_mutable<ArraySchema>();
  read_schema_combinators(object, context, record.combinators);
  record.title = keyword::text(o, "title");
  record.description = keyword::text(o, "description");
  record.range = o.span();
  // With prefixItems in this dialect, a boolean items says whether elements past the prefix are
  // allowed, so it goes to additional_items below and not into an item schema. For prefixItems of
  // one schema and items false, record.items stays unset and additional_items becomes false.
  // Without prefixItems, items false is read as an item schema and sets additional_items too.
  if (items && !(prefix_items_dialect && tuple_form && items.is_bool())) {
    record.items = read_cell_of(object, items, context);
  }
  // The choice goes by presence, not by dialect: prefixItems wins wherever it appears, and a list
  // under items counts only without it. A prefixItems that is not an array leaves no prefix, even
  // when items is a list.
  if (const json::JsonNodeRef list = prefix_items ? prefix_items : items; list && list.is_array()) {
    std::vector<SchemaCellPtr> cells;
    for (json::JsonNodeRef element : list.as_array()) {
      if (SchemaCellPtr cell = read_cell_of(object, element, context)) cells.push_back(std::move(cell));
    }
    record.prefix_items = std::move(cells);
  }
  if (prefix_items_dialect) {
    if (items && items.is_bool()) record.additional_items = *items.as_bool();
  } else {
    read_additional(object, o.get("additionalItems"), context, record.additional_items,
                    record.additional_items_schema);
  }
  // An empty dialect compares unequal to Draft07, so a resource of no known dialect has its
  // unevaluatedItems read as well.
  if (context.dialect != JsonSchemaDialect::Draft07) {
    read_additional(object, o.get("unevaluatedItems"), context, record.unevaluated_items,
                    record.unevaluated_items_schema);
  }
  if (const json::JsonNodeRef contains = o.get("contains")) record.contains = read_cell_of(object, contains, context);
  record.min_contains = keyword::count(o, "minContains");
  record.max_contains = keyword::count(o, "maxContains");
  record.min_items = keyword::count(o, "minItems");
  record.max_items = keyword::count(o, "maxItems");
  record.unique_items = keyword::boolean(o, "uniqueItems");
  record.enum_values = keyword::list<platform::JsonValue>(o, "enum", keyword::any_of);
  // Only an array can be the default of an array schema; a value of another type is dropped, and
  // so is such a const below.
  if (const json::JsonNodeRef value = o.get("default"); value && value.is_array()) {
    record.default_value = json::json_value_from_node(value);
  }
  if (const json::JsonNodeRef value = o.get("const"); value && value.is_array()) {
    record.const_value = json::json_value_from_node(value);
  }
  record.examples = keyword::list<platform::JsonValue>(o, "examples", keyword::any_of);
  record.values_order = read_values_order(o.get("x-varno-array-values-order"));
  record.deprecation = read_deprecation(o);
  record.if_then_else = read_if_then_else(object, context);
  return schema;
}

}  // namespace varno::schema
