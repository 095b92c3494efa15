// The validation of a table key as a string: against the table schema's
// "propertyNames" when it has one, else with no schema, when only the key's
// directives and an empty key are checked.

#include <string>
#include <utility>

#include "platform/stack_room.hpp"
#include "varno-validator/comment_directive/value.hpp"
#include "varno-validator/validate/combinators.hpp"
#include "varno-validator/validate/format/string_format.hpp"
#include "varno-validator/validate/string_value.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {
namespace {

// A key where a date-time stands: checked in that format when the document
// lists it, else the wrong type. No empty-key check runs here.
ValidationResult validate_key_string_format(const document::Key& key, SchemaKind kind, ValidationRun& run,
                                            const directive::StringRules* rules) {
  // The date-time kind of the schema is turned into the matching string format, whose code then
  // selects the checker from the shared table.
  const schema::StringFormat format = date_time_format(kind);
  if (!string_format_listed(run, format)) {
    return type_mismatch_failure(date_time_type_text(kind), document::ValueKind::String, key.range, rules);
  }
  const auto& rule = format::string_format_rule(static_cast<std::uint8_t>(format));
  if (rule.check(key.text)) return ValidationResult();
  ValidationFailure failure;
  // `rules` may be null; the level is then the one that rule_level gives for an unset rule.
  const std::optional<comment_directive::ErrorRuleOptions> absent;
  push_error_rule_diagnostic(kind::StringFormatMismatch{std::string(key.text), rule.name}, key.range,
                             comment_directive::rule_level(rules ? rules->string_format : absent),
                             failure.diagnostics);
  // The failure is marked as an error whatever the level of the rule, so a key in the wrong format
  // does not match even when the diagnostic is turned down.
  failure.has_error = true;
  return failure;
}

// Chooses the check by the kind of schema. `in_force` may be null, which means that no schema
// applies to the key. Whether the empty-key check runs differs from branch to branch, so a new
// branch has to decide that for itself.
ValidationResult validate_key_against(const Subject<KeyKind>& subject, const CurrentSchema* in_force,
                                      const directive::StringRules* rules,
                                      const std::optional<comment_directive::WarnRuleOptions>& key_empty) {
  const document::Key& key = subject.value;
  if (in_force == nullptr) return check_empty_key(key.text, key.range, key_empty);
  const schema::ValueSchema& value_schema = *in_force->value_schema;
  if (const schema::StringSchema* string_schema = value_schema.as_string()) {
    // A minimum length of exactly 0 is taken as permission for empty keys and skips the check.
    // With any other setting an empty key is examined in addition to the string keywords.
    ValidationResult empty = string_schema->min_length == 0u ? ValidationResult()
                                                               : check_empty_key(key.text, key.range, key_empty);
    ValidationResult checked = check_string_schema(key.text, DisplayText(key.text), key.range, *string_schema,
                                                   *in_force, subject.path, subject.run, rules, subject.directives);
    // The string keywords are checked first, then the combinators beside them, then if/then/else;
    // the merges keep that order, with the empty-key result in front of them all.
    ValidationResult combined = merge_validation_results(
        std::move(checked), validate_with_type_schema(subject, value_schema.combinators(), *in_force));
    if (string_schema->if_then_else) {
      combined = merge_validation_results(std::move(combined),
                                          validate_if_then_else(subject, *string_schema->if_then_else, *in_force));
    }
    return merge_validation_results(std::move(empty), std::move(combined));
  }
  if (value_schema.is_date_time()) return validate_key_string_format(key, value_schema.kind(), subject.run, rules);
  switch (value_schema.kind()) {
    case SchemaKind::OneOf:
    case SchemaKind::AnyOf:
    case SchemaKind::AllOf: {
      ValidationResult result = value_schema.kind() == SchemaKind::OneOf
                                    ? validate_one_of(subject, *value_schema.as_one_of(), *in_force)
                                : value_schema.kind() == SchemaKind::AnyOf
                                    ? validate_any_of(subject, *value_schema.as_any_of(), *in_force)
                                    : validate_all_of(subject, *value_schema.as_all_of(), *in_force);
      // Unlike in the string branch, the empty-key check runs here without regard to any minimum
      // length inside the members.
      return merge_validation_results(std::move(result), check_empty_key(key.text, key.range, key_empty));
    }
    case SchemaKind::Null:
    // A key is a string, so a null schema can match it no more than a schema that accepts nothing.
    case SchemaKind::Never: return schema_matches_nothing_failure(key.range);
    // This accepts the key at once, so an empty key is not reported here.
    case SchemaKind::Always: return ValidationResult();
    default: return validate_resolved_schema(subject, *in_force);
  }
}

}  // namespace

ValidationResult KeyKind::validate(const Value& key, const ValuePath& table_path, const CurrentSchema* schema,
                                   ValidationRun& run) {
  // Validation can nest deeply, through the call to itself below and through combinators, so the
  // body runs inside a check for stack room.
  return platform::with_stack_room(run.stack_bound(), [&]() -> ValidationResult {
    run.count_step();
    // When a schema for the string type can be derived, the whole validation starts again with it,
    // before any directive is read, so directive findings are not collected twice. `derived` lives
    // until the inner call returns, which keeps the pointer passed to it valid.
    if (std::optional<CurrentSchema> derived =
            derive_type_schema(schema, JsonSchemaType::String, KeyKind::derive_forms, run)) {
      return KeyKind::validate(key, table_path, &*derived, run);
    }
    const document::DirectiveList* directives = key.comment_directives.has_value() ? &key.comment_directives : nullptr;
    directive::ReaderResult<directive::KeyRules> key_read;
    directive::ReaderResult<directive::StringRules> string_read;
    if (directives) {
      key_read = directive::read_key_directive(directives);
      // The key's own directive is read even without a schema, as it governs the empty-key check;
      // the rules for string values are read only when a schema can make use of them.
      if (schema) string_read = directive::read_string_value_directives(directives, table_path.accessors());
    }
    // This pointer and `key_empty` below may refer into `string_read` and `key_read`, so both must
    // stay in place until validation is done. Only their diagnostics are moved out afterwards.
    const directive::StringRules* rules = string_read.rules ? &*string_read.rules : nullptr;
    static const std::optional<comment_directive::WarnRuleOptions> kAbsent;
    const auto& key_empty = key_read.rules ? key_read.rules->key_empty : kAbsent;
    const Subject<KeyKind> subject{key, table_path, run, directives, rules};
    ValidationResult result = validate_key_against(subject, schema, rules, key_empty);
    // Findings about the directives themselves are added after validation, those of the key
    // directive before those of the string directives, and go out together with the result.
    std::vector<document::Diagnostic> found = std::move(key_read.diagnostics);
    for (auto& diagnostic : string_read.diagnostics) found.push_back(std::move(diagnostic));
    return failure_from_diagnostics(std::move(result), std::move(found));
  });
}

}  // namespace varno::validate
