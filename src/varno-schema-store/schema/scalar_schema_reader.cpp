// The records of the scalar kinds: boolean, integer, float, string and the
// date-times. Each reads its combinator part first, so the subschemas there
// register their anchors before anything else of the record.

#include <cmath>
#include <limits>

#include "varno-schema-store/schema/keyword_access.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::schema {

namespace {

constexpr double kIntegerLimit = 9223372036854775808.0;  // 2 to the 63rd

std::int64_t saturated(double value) {
  if (value >= kIntegerLimit) return std::numeric_limits<std::int64_t>::max();
  if (value < -kIntegerLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// A bound of an integer schema. A bound written with a fraction admits the
// same integers as the whole number beside it: rounded up for a minimum (and
// an exclusive maximum), down for a maximum (and an exclusive minimum).
// Without this an integer schema would drop such a bound and accept every
// integer beyond it.
std::optional<std::int64_t> integer_bound(json::JsonNodeRef value, bool round_up) {
  if (std::optional<std::int64_t> exact = keyword::integer_of(value)) return exact;
  const std::optional<double> bound = keyword::float_of(value);
  if (!bound || !std::isfinite(*bound)) return std::nullopt;
  return saturated(round_up ? std::ceil(*bound) : std::floor(*bound));
}

// The integer multiples of a divisor written with a fraction are those of the
// numerator of the divisor as a fraction in lowest terms: 1.5 is 3/2, and an
// integer is a multiple of 1.5 when it is one of 3. None when the divisor is
// no such fraction of moderate size.
std::optional<std::int64_t> integer_multiple(json::JsonNodeRef value) {
  if (std::optional<std::int64_t> exact = keyword::integer_of(value)) return exact;
  const std::optional<double> divisor = keyword::float_of(value);
  if (!divisor || !std::isfinite(*divisor) || *divisor == 0) return std::nullopt;
  const double target = std::fabs(*divisor);
  // The convergents of its continued fraction, until one equals it.
  double rest = target;
  double p0 = 0, p1 = 1, q0 = 1, q1 = 0;
  for (int step = 0; step < 64; ++step) {
    const double whole = std::floor(rest);
    const double p2 = whole * p1 + p0;
    const double q2 = whole * q1 + q0;
    if (p2 > 9007199254740992.0 || q2 > 9007199254740992.0) return std::nullopt;
    if (std::fabs(p2 / q2 - target) <= 4 * std::numeric_limits<double>::epsilon() * target) {
      return static_cast<std::int64_t>(p2);
    }
    p0 = p1, p1 = p2, q0 = q1, q1 = q2;
    if (rest == whole) return std::nullopt;
    rest = 1 / (rest - whole);
  }
  return std::nullopt;
}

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
  const json::JsonObjectRef o = object.ref();
  fill_number_schema<std::int64_t>(o, keyword::integer_of, *record);
  record->minimum = integer_bound(o.get("minimum"), true);
  record->maximum = integer_bound(o.get("maximum"), false);
  record->exclusive_minimum = integer_bound(o.get("exclusiveMinimum"), false);
  record->exclusive_maximum = integer_bound(o.get("exclusiveMaximum"), true);
  record->multiple_of = integer_multiple(o.get("multipleOf"));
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
