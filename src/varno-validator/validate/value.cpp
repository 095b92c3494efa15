/*
 * Chooses the schema a value is validated against and then hands the value to the validation of
 * its kind. A configured sub-schema found for the value's path is marked on the run, and
 * validation starts over with it in force. That second pass looks the path up again, and the mark
 * is what stops it from switching forever.
 */
#include "varno-validator/validate/value.hpp"

#include <algorithm>

#include "varno-validator/validate/value_kinds.hpp"

namespace varno::validate {

std::optional<CurrentSchema> SubschemaSwitch::find(ValidationRun& run, const ValuePath& path,
                                                   const CurrentSchema* in_force) {
  Resolution found = subschema_for(run.context(), path.accessors(), in_force);
  const CurrentSchema* subschema = found.schema();
  if (subschema == nullptr) return std::nullopt;
  // Switched to at this place already: the lookup would only start over.
  const auto& marks = run.subschema_marks();
  // Place and schema must both match: a schema inherited from a table at depth 1 does not count as
  // marked for its child at depth 2, so the child still switches once. With no schema in force
  // nothing counts as marked.
  const bool marked = in_force && std::any_of(marks.begin(), marks.end(), [&](const auto& mark) {
    return mark.depth == path.depth() && mark.path_hash == path.hash() && mark.schema == in_force->value_schema.get();
  });
  if (marked && in_force->value_schema == subschema->value_schema) return std::nullopt;
  return *subschema;
}

SubschemaSwitch::SubschemaSwitch(ValidationRun& run, const ValuePath& path, const CurrentSchema& schema) : run_(run) {
  // The mark holds a bare pointer, so the caller keeps the schema alive until the mark is popped.
  run.subschema_marks().push_back({path.depth(), path.hash(), schema.value_schema.get()});
}

// Removing the last mark is right only because switches nest and end in reverse order.
SubschemaSwitch::~SubschemaSwitch() { run_.subschema_marks().pop_back(); }

ValidationResult validate_value(const document::DocumentTreeValue& value, const ValuePath& path,
                                const CurrentSchema* in_force, ValidationRun& run) {
  // The callback re-enters this function with the sub-schema in force.
  if (auto switched = validate_with_subschema(run, path, in_force, [&](const CurrentSchema* subschema) {
        return validate_value(value, path, subschema, run);
      })) {
    return std::move(*switched);
  }
  using document::ValueKind;
  switch (value.kind()) {
    case ValueKind::Boolean: return BooleanKind::validate(value.as_boolean(), path, in_force, run);
    case ValueKind::Integer: return IntegerKind::validate(value.as_integer(), path, in_force, run);
    case ValueKind::Float: return FloatKind::validate(value.as_float(), path, in_force, run);
    case ValueKind::String: return StringKind::validate(value.as_string(), path, in_force, run);
    case ValueKind::OffsetDateTime:
      return OffsetDateTimeKind::validate(value.as_offset_date_time(), path, in_force, run);
    case ValueKind::LocalDateTime:
      return LocalDateTimeKind::validate(value.as_local_date_time(), path, in_force, run);
    case ValueKind::LocalDate: return LocalDateKind::validate(value.as_local_date(), path, in_force, run);
    case ValueKind::LocalTime: return LocalTimeKind::validate(value.as_local_time(), path, in_force, run);
    case ValueKind::Array: return ArrayKind::validate(value.as_array(), path, in_force, run);
    case ValueKind::Table: return TableKind::validate(value.as_table(), path, in_force, run);
    // No kind checks an incomplete value; it gets a default-constructed result.
    case ValueKind::Incomplete: break;
  }
  return ValidationResult();
}

}  // namespace varno::validate
