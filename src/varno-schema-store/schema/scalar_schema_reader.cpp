// The records of the scalar kinds: boolean, integer, float, string and the
// date-times. Each reads its combinator part first, so the subschemas there
// register their anchors before anything else of the record.

#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

namespace {

template <class Number>
void fill_number_schema(json::JsonObjectRef o, std::optional<Number> (*number_of)(json::JsonNodeRef),
                        NumberSchema<Number>& record) {
  record.title = keyword::text(o, "title");
  record.description = keyword::text(o, "description");
  record.range = o.span();
  record.minimum = number_of(o.get("minimum"));
  record.maximum = number_of(o.get("maximum"));
  record.exclusive_minimum = number_of(o.get("exclusiveMinimum"));
  record.exclusive_maximum = number_of(o.get("exclusiveMaximum"));
  record.multiple_of = number_of(o.get("multipleOf"));
  record.enum_values = keyword::list<Number>(o, "enum", number_of);
  record.examples = keyword::list<Number>(o, "examples", number_of);
  record.default_value = number_of(o.get("default"));
  record.const_value = number_of(o.get("const"));
  record.deprecation = read_deprecation(o);
}

// A record of `kind` on the heap, its combinator part and conditional read.
template <class Record>
std::pair<std::shared_ptr<ValueSchema>, Record*> start_record(ValueSchema::Kind kind, const json::ObjectNode& object,
                                                              const SchemaReadContext& context) {
  auto schema = std::make_shared<ValueSchema>(kind);
  Record* record = schema->as_mutable<Record>();
  read_schema_combinators(object, context, record->combinators);
  record->if_then_else = read_if_then_else(object, context);
  return {std::move(schema), record};
}

}  // namespace

ValueSchemaPtr read_boolean_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  auto [schema, record] = start_record<BooleanSchema>(ValueSchema::Kind::Boolean, object, context);
  const json::JsonObjectRef o = object.ref();
  record->title = keyword::text(o, "title");
  record->description = keyword::text(o, "description");
  record->range = o.span();
  record->enum_values = keyword::list<bool>(o, "enum", keyword::bool_of);
  record->examples = keyword::list<bool>(o, "examples", keyword::bool_of);
  record->default_value = keyword::boolean(o, "default");
  record->const_value = keyword::boolean(o, "const");
  record->deprecation = read_deprecation(o);
  return schema;
}

ValueSchemaPtr read_integer_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  auto [schema, record] = start_record<IntegerSchema>(ValueSchema::Kind::Integer, object, context);
  fill_number_schema<std::int64_t>(object.ref(), keyword::integer_of, *record);
  return schema;
}

ValueSchemaPtr read_float_schema(const json::ObjectNode& object, const SchemaReadContext& context) {
  auto [schema, record] = start_record<FloatSchema>(ValueSchema::Kind::Float, object, context);
  fill_number_schema<double>(object.ref(), keyword::float_of, *record);
  return schema;
}

ValueSchemaPtr read_string_schema(const json::ObjectNode& object, std::optional<StringFormat> format,
                                  const SchemaReadContext& context) {
  auto [schema, record] = start_record<StringSchema>(ValueSchema::Kind::String, object, context);
  const json::JsonObjectRef o = object.ref();
  record->title = keyword::text(o, "title");
  record->description = keyword::text(o, "description");
  record->range = o.span();
  record->min_length = keyword::count(o, "minLength");
  record->max_length = keyword::count(o, "maxLength");
  record->format = format;
  record->content_encoding = keyword::text(o, "contentEncoding");
  record->content_media_type = keyword::text(o, "contentMediaType");
  record->content_schema = keyword::literal(o, "contentSchema");
  record->pattern = keyword::text(o, "pattern");
  record->enum_values = keyword::list<std::string>(o, "enum", keyword::string_of);
  record->examples = keyword::list<std::string>(o, "examples", keyword::string_of);
  record->default_value = keyword::text(o, "default");
  record->const_value = keyword::text(o, "const");
  record->deprecation = read_deprecation(o);
  return schema;
}

ValueSchemaPtr read_date_time_schema(const json::ObjectNode& object, ValueSchema::Kind kind,
                                     const SchemaReadContext& context) {
  auto [schema, record] = start_record<DateTimeSchema>(kind, object, context);
  const json::JsonObjectRef o = object.ref();
  record->title = keyword::text(o, "title");
  record->description = keyword::text(o, "description");
  record->range = o.span();
  record->enum_values = keyword::list<std::string>(o, "enum", keyword::string_of);
  record->default_value = keyword::text(o, "default");
  record->const_value = keyword::text(o, "const");
  record->examples = keyword::list<std::string>(o, "examples", keyword::string_of);
  record->deprecation = read_deprecation(o);
  return schema;
}

}  // namespace varno::schema
