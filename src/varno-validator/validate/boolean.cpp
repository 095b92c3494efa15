/*
 * Checks a boolean against a schema's "const" and "enum" along two paths. One looks up a plain
 * record and tests the value against its literals without rules or directives; the other goes
 * through validate_scalar, whose callback adds the deprecation check and then the combinators.
 * Both compare and print through the same two helpers, so they agree on the literals.
 */
#include "varno-validator/validate/scalar_frame.hpp"

namespace varno::validate {
namespace {

std::string boolean_text(bool value) { return value ? "true" : "false"; }
bool same_boolean(bool a, bool b) { return a == b; }

}  // namespace

const BooleanKind::PlainRecord* BooleanKind::plain_record(const Value& value, const CurrentSchema* schema,
                                                         ValidationRun& run) {
  return plain_own_record<BooleanKind>(value, schema, run, SchemaKind::Boolean, &schema::ValueSchema::as_boolean);
}

ValidationResult BooleanKind::check_plain(const Value& value, const PlainRecord& record, ValidationRun&) {
  // A record without literals accepts both booleans, so the checks need not be set up.
  if (!record.const_value && !record.enum_values) return ValidationResult();
  OwnChecks checks(value.range, nullptr, {});
  checks.check_const(record.const_value, value.value, same_boolean, boolean_text);
  checks.check_enum(record.enum_values, value.value, same_boolean, boolean_text);
  return std::move(checks).result();
}

ValidationResult BooleanKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                       ValidationRun& run) {
  return validate_scalar<BooleanKind>(
      value, path, schema, run, true, directive::read_boolean_value_directives,
      [](const Subject<BooleanKind>& subject, const CurrentSchema& in_force,
         const directive::CommonRules*) -> std::optional<ValidationResult> {
        const schema::BooleanSchema* own = in_force.value_schema->as_boolean();
        // An empty answer tells the frame that the schema in force is no boolean record.
        if (own == nullptr) return std::nullopt;
        OwnChecks checks(subject.range(), subject.rules, needless_disable_report(subject.directives, subject.rules));
        const bool v = subject.value.value;
        checks.check_const(own->const_value, v, same_boolean, boolean_text);
        checks.check_enum(own->enum_values, v, same_boolean, boolean_text);
        check_value_deprecation(checks, own->deprecation, subject.path, DisplayText(v ? "true" : "false"), in_force,
                                subject.run);
        // The own checks must be complete here, since `checks` is moved from.
        return own_then_combinators(subject, in_force, std::move(checks).result());
      });
}

}  // namespace varno::validate
