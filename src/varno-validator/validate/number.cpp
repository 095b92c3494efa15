/*
 * Checks integer and float values against number schemas, by copying the keywords of a schema into
 * one flat record and passing that to the shared number checks. There are two ways in. The plain
 * one finds a record with plain_record and gives it to check_plain, which looks at the value and
 * the keywords alone. The full one, validate, goes through validate_scalar and adds directives,
 * deprecation and combinators. An integer may also be checked against a float schema, but a float
 * is not checked against an integer schema.
 */
#include <span>

#include "platform/float_text.hpp"
#include "varno-validator/validate/scalar_frame.hpp"

namespace varno::validate {
namespace {

// One template serves both number types; `Keywords` must be named by the caller because it appears
// only as the return type.
template <class Number, class Keywords>
Keywords keywords_of(const schema::NumberSchema<Number>& schema) {
  Keywords keywords;
  keywords.const_value = schema.const_value;
  // The span refers to the schema's own list and copies nothing, so the schema must outlive the
  // returned keywords. Without an enum the field keeps its default.
  if (schema.enum_values) keywords.enum_values = std::span<const Number>(*schema.enum_values);
  keywords.maximum = schema.maximum;
  keywords.minimum = schema.minimum;
  keywords.exclusive_maximum = schema.exclusive_maximum;
  keywords.exclusive_minimum = schema.exclusive_minimum;
  keywords.multiple_of = schema.multiple_of;
  return keywords;
}

std::string integer_text(std::int64_t value) { return std::to_string(value); }

}  // namespace

const IntegerKind::PlainRecord* IntegerKind::plain_record(const Value& value, const CurrentSchema* schema,
                                                         ValidationRun& run) {
  // The kind and the accessor must name the same schema type, since the record is handed to
  // check_plain as an integer schema.
  return plain_own_record<IntegerKind>(value, schema, run, SchemaKind::Integer, &schema::ValueSchema::as_integer);
}

// Runs without rules and without a report of needless disables, and looks at neither deprecation
// nor combinators; a schema or value that needs those has to go through validate.
ValidationResult IntegerKind::check_plain(const Value& value, const PlainRecord& record, ValidationRun&) {
  OwnChecks checks(value.range, nullptr, {});
  check_integer(checks, value.value, keywords_of<std::int64_t, IntegerKeywords>(record), nullptr);
  return std::move(checks).result();
}

ValidationResult IntegerKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                       ValidationRun& run) {
  // validate_scalar calls the function below with the schema in force and the directive rules. An
  // empty answer tells it that the schema is neither an integer nor a float schema, so that
  // nothing was checked here.
  return validate_scalar<IntegerKind>(
      value, path, schema, run, true, directive::read_integer_value_directives,
      [](const Subject<IntegerKind>& subject, const CurrentSchema& in_force,
         const directive::IntegerRules* rules) -> std::optional<ValidationResult> {
        const schema::ValueSchema& value_schema = *in_force.value_schema;
        OwnChecks checks(subject.range(), subject.rules, needless_disable_report(subject.directives, subject.rules));
        const std::int64_t v = subject.value.value;
        const schema::Deprecation* deprecation = nullptr;
        if (const schema::IntegerSchema* own = value_schema.as_integer()) {
          check_integer(checks, v, keywords_of<std::int64_t, IntegerKeywords>(*own), rules);
          deprecation = &own->deprecation;
        } else if (const schema::FloatSchema* floats = value_schema.as_float()) {
          // The value stays a 64-bit integer in this call while the limits are doubles. Converting
          // it here first would lose precision above 2^53: 9007199254740993 would become
          // 9007199254740992.
          check_integer_against_floats(checks, v, keywords_of<double, FloatKeywords>(*floats), rules);
          deprecation = &floats->deprecation;
        } else {
          return std::nullopt;
        }
        // `deprecation` cannot be null at this point, because both branches that go on have set
        // it. The check has to come before result() below, which consumes `checks`.
        check_value_deprecation(checks, *deprecation, subject.path, DisplayText::written_by<&integer_text>(v),
                                in_force, subject.run);
        // The result of the value's own keywords is completed first and then passed on to be
        // joined with that of the combinators.
        return own_then_combinators(subject, in_force, std::move(checks).result());
      });
}

const FloatKind::PlainRecord* FloatKind::plain_record(const Value& value, const CurrentSchema* schema,
                                                     ValidationRun& run) {
  return plain_own_record<FloatKind>(value, schema, run, SchemaKind::Float, &schema::ValueSchema::as_float);
}

ValidationResult FloatKind::check_plain(const Value& value, const PlainRecord& record, ValidationRun&) {
  OwnChecks checks(value.range, nullptr, {});
  check_float(checks, value.value, keywords_of<double, FloatKeywords>(record), nullptr);
  return std::move(checks).result();
}

ValidationResult FloatKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                     ValidationRun& run) {
  return validate_scalar<FloatKind>(
      value, path, schema, run, true, directive::read_float_value_directives,
      [](const Subject<FloatKind>& subject, const CurrentSchema& in_force,
         const directive::FloatRules* rules) -> std::optional<ValidationResult> {
        const schema::FloatSchema* own = in_force.value_schema->as_float();
        // Any schema other than a float schema, an integer schema included, is declined here
        // rather than reported as a mismatch.
        if (own == nullptr) return std::nullopt;
        OwnChecks checks(subject.range(), subject.rules, needless_disable_report(subject.directives, subject.rules));
        const double v = subject.value.value;
        check_float(checks, v, keywords_of<double, FloatKeywords>(*own), rules);
        // The float is shown through document_float_text, where the integer version uses
        // integer_text; the deprecation check is otherwise the same and again precedes result().
        check_value_deprecation(checks, own->deprecation, subject.path,
                                DisplayText::written_by<&platform::document_float_text>(v), in_force, subject.run);
        return own_then_combinators(subject, in_force, std::move(checks).result());
      });
}

}  // namespace varno::validate
