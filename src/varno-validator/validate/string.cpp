/*
 * Validates string values against the schema in force, and supplies the checks for a text held to
 * a string schema. A value goes through the shared scalar routine, which calls back here with the
 * schema. A string schema then leads to the keyword checks, the deprecation check and the
 * combinators, while a date-time schema leads to a format check of the text. Plain string records
 * have a shorter path that runs the keyword checks alone. Both paths use the same keyword
 * conversion and the same decision on whether formats are asserted.
 */
#include <algorithm>

#include "varno-document/tree_display.hpp"
#include "varno-schema-store/schema/value_type.hpp"
#include "varno-validator/validate/scalar_frame.hpp"
#include "varno-validator/validate/string_checks.hpp"
#include "varno-validator/validate/string_value.hpp"

namespace varno::validate {

// The list may be missing in two ways, as a null pointer or as an unset optional, and either one
// means the format is not listed.
bool string_format_listed(const ValidationRun& run, schema::StringFormat format) {
  const schema::StringFormats* formats = run.string_formats();
  return formats && *formats && std::find((*formats)->begin(), (*formats)->end(), format) != (*formats)->end();
}

namespace {

// The string keywords of a schema record, as the string checks read them.
StringKeywords string_keywords(const schema::StringSchema& string_schema) {
  StringKeywords keywords;
  keywords.const_value = string_schema.const_value;
  if (string_schema.enum_values) keywords.enum_values = std::span<const std::string>(*string_schema.enum_values);
  keywords.max_length = string_schema.max_length;
  keywords.min_length = string_schema.min_length;
  if (string_schema.format) keywords.format = static_cast<std::uint8_t>(*string_schema.format);
  keywords.pattern = string_schema.pattern;
  return keywords;
}

}  // namespace

// Formats are asserted when there is no root schema, when the root asks for it, or when the root's
// list names this very format. With assertion off and only the date format listed, a date schema
// is checked while one for another format is not. The answer can be true for a schema without a
// format, so the format check tests for that itself.
bool string_format_asserted(const ValidationRun& run, const schema::StringSchema& string_schema) {
  const DocumentSchema* root = run.root_schema();
  return root == nullptr || root->format_assertion ||
         (string_schema.format && string_format_listed(run, *string_schema.format));
}

ValidationResult check_string_schema(std::string_view text, const DisplayText& display, text::Span range,
                                     const schema::StringSchema& string_schema, const CurrentSchema& in_force,
                                     const ValuePath& path, ValidationRun& run, const directive::StringRules* rules,
                                     const document::DirectiveList* directives) {
  // The input below holds a reference to this record, so it has to be a named local that lives
  // through the checks.
  const StringKeywords keywords = string_keywords(string_schema);
  StringCheckInput input{text, display, range, keywords};
  input.format_asserted = string_format_asserted(run, string_schema);
  // One set of directive rules serves both roles, because string rules carry the common ones too.
  input.common_rules = rules;
  input.string_rules = rules;
  input.run = &run;
  input.report_needless_disable = needless_disable_report(directives, rules);
  ValidationResult checked = validate_string_format(input);
  // A text that failed its keywords, or drew a needless-disable warning, returns here, so no
  // deprecation finding is added to it.
  if (!checked.is_success()) return checked;
  // A schema that is not deprecated gives the check below something to do
  // only where a directive may have switched "deprecated" off needlessly.
  if (!string_schema.deprecation.is_deprecated() && (directives == nullptr || rules == nullptr)) [[likely]] {
    return checked;
  }
  OwnChecks deprecation(range, rules, needless_disable_report(directives, rules));
  check_value_deprecation(deprecation, string_schema.deprecation, path, display, in_force, run);
  if (!deprecation.has_diagnostics()) return checked;
  // The keyword result passed, but deprecation findings turn it into a failure. It is handed over
  // with them instead of being dropped.
  return failure_from_diagnostics(std::move(checked), std::move(deprecation.diagnostics()));
}

// The default also catches kinds that are no date-time at all, so callers have to rule those out
// first, as the validation below does.
schema::StringFormat date_time_format(schema::ValueSchema::Kind kind) {
  switch (kind) {
    case SchemaKind::LocalDate: return schema::StringFormat::Date;
    case SchemaKind::LocalDateTime: return schema::StringFormat::DateTimeLocal;
    case SchemaKind::LocalTime: return schema::StringFormat::TimeLocal;
    default: return schema::StringFormat::DateTime;
  }
}

// Pairs each kind with the type name shown in a mismatch message. Its cases must stay in step with
// the format mapping above, or a message would name a different type from the one checked.
std::string date_time_type_text(schema::ValueSchema::Kind kind) {
  using Tag = schema::ValueType::Tag;
  switch (kind) {
    case SchemaKind::LocalDate: return schema::value_type_text(Tag::LocalDate);
    case SchemaKind::LocalDateTime: return schema::value_type_text(Tag::LocalDateTime);
    case SchemaKind::LocalTime: return schema::value_type_text(Tag::LocalTime);
    default: return schema::value_type_text(Tag::OffsetDateTime);
  }
}

namespace {

// A string value as messages show it: in its TOML quoting.
std::string quoted_string_text(const document::TreeString& string) {
  return document::format_string_value(string.text, string.kind);
}

// Quoting is put off until a message asks for it. The result points at the string, so it must not
// be built from a temporary.
DisplayText string_display(const document::TreeString& string) {
  return DisplayText::written_by<&quoted_string_text>(string);
}

}  // namespace

const StringKind::PlainRecord* StringKind::plain_record(const Value& value, const CurrentSchema* schema,
                                                       ValidationRun& run) {
  return plain_own_record<StringKind>(value, schema, run, SchemaKind::String, &schema::ValueSchema::as_string);
}

// Its keyword checks alone, as check_string_schema makes them for a value
// without directives.
ValidationResult StringKind::check_plain(const Value& string, const PlainRecord& string_schema, ValidationRun& run) {
  // Leaves before the display text and input are built and before the format lists are searched,
  // since a record without keywords can reject nothing.
  if (!string_schema.const_value && !string_schema.enum_values && !string_schema.max_length &&
      !string_schema.min_length && !string_schema.format && !string_schema.pattern) {
    return ValidationResult();
  }
  const StringKeywords keywords = string_keywords(string_schema);
  // The rule pointers and the needless-disable report stay unset, so no rule option is applied and
  // no needless-disable warning can arise. The deprecation check is not made here either.
  StringCheckInput input{string.text, string_display(string), string.range, keywords};
  input.format_asserted = string_format_asserted(run, string_schema);
  input.run = &run;
  return validate_string_format(input);
}

ValidationResult StringKind::validate(const Value& value, const ValuePath& path, const CurrentSchema* schema,
                                      ValidationRun& run) {
  return validate_scalar<StringKind>(
      value, path, schema, run, true, directive::read_string_value_directives,
      [](const Subject<StringKind>& subject, const CurrentSchema& in_force,
         const directive::StringRules* rules) -> std::optional<ValidationResult> {
        const schema::ValueSchema& value_schema = *in_force.value_schema;
        const document::TreeString& string = subject.value;
        if (const schema::StringSchema* own = value_schema.as_string()) {
          ValidationResult checked =
              check_string_schema(string.text, string_display(string), string.range, *own, in_force, subject.path,
                                  subject.run, rules, subject.directives);
          // The schema's own result comes first and is passed on, so the combinators are joined to
          // it even when the keywords failed.
          return own_then_combinators(subject, in_force, std::move(checked));
        }
        if (!value_schema.is_date_time()) return std::nullopt;
        // A string where a date-time stands: its text is checked in that
        // format when the document lists it, else it is the wrong type.
        const schema::StringFormat format = date_time_format(value_schema.kind());
        return check_string_as_date_time(string.text, string_display(string), string.range, static_cast<std::uint8_t>(format),
                                         string_format_listed(subject.run, format),
                                         date_time_type_text(value_schema.kind()), rules, rules);
      });
}

}  // namespace varno::validate
