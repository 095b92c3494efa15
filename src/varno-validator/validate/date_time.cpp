/*
 * Checks date-time values against the schema in force by comparing display texts. Each public
 * validate picks the formatter for its kind and hands over to one shared template. That template
 * gives the scalar frame two callbacks: one reads the value's directives, the other runs the
 * "const", "enum" and deprecation checks and passes their result on to the combinators.
 */
#include "varno-date-time/date_time.hpp"
#include "varno-validator/validate/scalar_frame.hpp"

namespace varno::validate {
namespace {

// Date-times meet their schemas' "const" and "enum" texts as their display
// texts, byte for byte: what the document wrote ("t" or " " between date and
// time, "z", "-00:00", trailing zeros of a fraction) does not count.
bool same_text(const std::string& a, const std::string& b) { return a == b; }
// Gives the text back unchanged, with no quotes added around it.
std::string as_written(const std::string& text) { return text; }

// `display` turns the parsed value into its text and is all a kind supplies besides its Kind type,
// so a further kind needs only a formatter and a validate that forwards here.
template <class Kind, class Display>
ValidationResult validate_date_time(const typename Kind::Value& value, const ValuePath& path,
                                    const CurrentSchema* schema, ValidationRun& run, Display display) {
  const document::ValueKind value_kind = Kind::found;
  return validate_scalar<Kind>(
      value, path, schema, run, false,
      [value_kind](const document::DirectiveList* directives, AccessorSpan accessors) {
        return directive::read_date_time_value_directives(value_kind, directives, accessors);
      },
      [display](const Subject<Kind>& subject, const CurrentSchema& in_force,
              const directive::CommonRules*) -> std::optional<ValidationResult> {
        const schema::ValueSchema& value_schema = *in_force.value_schema;
        // This test must come before as_date_time() is dereferenced below. For a schema of another
        // form the callback returns nullopt, meaning that no own validation took place, which
        // differs from a success.
        if (!Kind::own_form(value_schema.kind())) return std::nullopt;
        const schema::DateTimeSchema& own = *value_schema.as_date_time();
        // Formatted once, so that "const", "enum" and the deprecation finding all work on the same
        // text.
        const std::string text = display(subject.value.value);
        OwnChecks checks(subject.range(), subject.rules, needless_disable_report(subject.directives, subject.rules));
        checks.check_const(own.const_value, text, same_text, as_written);
        checks.check_enum(own.enum_values, text, same_text, as_written);
        check_value_deprecation(checks, own.deprecation, subject.path, DisplayText(text), in_force, subject.run);
        // Taking the result uses up `checks`, so every own check has to be made before this line.
        return own_then_combinators(subject, in_force, std::move(checks).result());
      });
}

}  // namespace

ValidationResult OffsetDateTimeKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                              ValidationRun& run) {
  return validate_date_time<OffsetDateTimeKind>(value, path, schema, run,
                                                date_time::format_offset_date_time);
}

ValidationResult LocalDateTimeKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                             ValidationRun& run) {
  return validate_date_time<LocalDateTimeKind>(value, path, schema, run,
                                               date_time::format_local_date_time);
}

ValidationResult LocalDateKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                         ValidationRun& run) {
  return validate_date_time<LocalDateKind>(value, path, schema, run, date_time::format_local_date);
}

ValidationResult LocalTimeKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                         ValidationRun& run) {
  return validate_date_time<LocalTimeKind>(value, path, schema, run, date_time::format_local_time);
}

}  // namespace varno::validate
