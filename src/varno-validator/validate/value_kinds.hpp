#pragma once
// The kinds of what the validator validates, one policy record each: the
// eight scalar kinds, tables, arrays and table keys. The combinator steps
// (schema_dispatch.hpp and the modules of each combinator) are written once
// over these records; a kind names
//   Value        the document-tree record it validates;
//   json_type    the JSON type its values count as in a schema;
//   found        its kind as a type mismatch names it;
//   own_form     the schema records it validates with its own checks when a
//                combinator candidate is one of them;
//   derive_forms the records that count as its own when a schema rebuilt for
//                its JSON type may replace the one in force;
//   range        where findings about the value itself go;
//   validate     its own validation, against a schema in force or none.

#include "varno-comment-directive/rule_set.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-document/value_kind.hpp"
#include "varno-text/span.hpp"
#include "varno-validator/validate/evaluation.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/type_selection.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::validate {

namespace kinds {

constexpr bool is_string_form(SchemaKind kind) {
  return kind >= SchemaKind::String && kind <= SchemaKind::OffsetDateTime;
}

template <class TreeValue, JsonSchemaType Json, document::ValueKind Found, SchemaKind Own>
struct ScalarTraits {
  using Value = TreeValue;
  static constexpr JsonSchemaType json_type = Json;
  static constexpr document::ValueKind found = Found;
  static bool own_form(SchemaKind kind) { return kind == Own; }
  static bool derive_forms(SchemaKind kind) { return kind == Own; }
  static text::Span range(const Value& value) { return value.range; }
};

}  // namespace kinds

#define VARNO_VALIDATE_DECLARATION                                                                   \
  static ValidationResult validate(const Value& value, const ValuePath& path, const CurrentSchema* schema, \
                                   ValidationRun& run)

// The scalar kinds below that check some values by one short function name
//   PlainRecord   their own schema record;
//   plain_record  that record when it is in force for the value and nothing
//                 but its keyword checks applies (plain_own_record), else null;
//   check_plain   those checks, without counting a step.
#define VARNO_PLAIN_DECLARATIONS(Record)                                                                   \
  using PlainRecord = Record;                                                                             \
  static const PlainRecord* plain_record(const Value& value, const CurrentSchema* schema, ValidationRun& run); \
  static ValidationResult check_plain(const Value& value, const PlainRecord& record, ValidationRun& run)

struct BooleanKind : kinds::ScalarTraits<document::TreeBoolean, JsonSchemaType::Boolean,
                                         document::ValueKind::Boolean, SchemaKind::Boolean> {
  VARNO_VALIDATE_DECLARATION;
  VARNO_PLAIN_DECLARATIONS(schema::BooleanSchema);
};

// An integer is also checked by its own checks against a float schema.
struct IntegerKind : kinds::ScalarTraits<document::TreeInteger, JsonSchemaType::Integer,
                                         document::ValueKind::Integer, SchemaKind::Integer> {
  static bool own_form(SchemaKind kind) { return kind == SchemaKind::Integer || kind == SchemaKind::Float; }
  static bool derive_forms(SchemaKind kind) { return own_form(kind); }
  VARNO_VALIDATE_DECLARATION;
  VARNO_PLAIN_DECLARATIONS(schema::IntegerSchema);
};

struct FloatKind
    : kinds::ScalarTraits<document::TreeFloat, JsonSchemaType::Number, document::ValueKind::Float, SchemaKind::Float> {
  VARNO_VALIDATE_DECLARATION;
  VARNO_PLAIN_DECLARATIONS(schema::FloatSchema);
};

// A string meets the date-time records too where the document lists their
// format, but as a combinator candidate only the string record is its own.
struct StringKind : kinds::ScalarTraits<document::TreeString, JsonSchemaType::String, document::ValueKind::String,
                                        SchemaKind::String> {
  static bool derive_forms(SchemaKind kind) { return kinds::is_string_form(kind); }
  VARNO_VALIDATE_DECLARATION;
  VARNO_PLAIN_DECLARATIONS(schema::StringSchema);
};

struct OffsetDateTimeKind : kinds::ScalarTraits<document::TreeOffsetDateTime, JsonSchemaType::String,
                                                document::ValueKind::OffsetDateTime, SchemaKind::OffsetDateTime> {
  VARNO_VALIDATE_DECLARATION;
};
struct LocalDateTimeKind : kinds::ScalarTraits<document::TreeLocalDateTime, JsonSchemaType::String,
                                               document::ValueKind::LocalDateTime, SchemaKind::LocalDateTime> {
  VARNO_VALIDATE_DECLARATION;
};
struct LocalDateKind : kinds::ScalarTraits<document::TreeLocalDate, JsonSchemaType::String,
                                           document::ValueKind::LocalDate, SchemaKind::LocalDate> {
  VARNO_VALIDATE_DECLARATION;
};
struct LocalTimeKind : kinds::ScalarTraits<document::TreeLocalTime, JsonSchemaType::String,
                                           document::ValueKind::LocalTime, SchemaKind::LocalTime> {
  VARNO_VALIDATE_DECLARATION;
};

#undef VARNO_PLAIN_DECLARATIONS
#undef VARNO_VALIDATE_DECLARATION

struct TableKind {
  using Value = document::DocumentTreeTable;
  static constexpr JsonSchemaType json_type = JsonSchemaType::Object;
  static constexpr document::ValueKind found = document::ValueKind::Table;
  static bool own_form(SchemaKind kind) { return kind == SchemaKind::Table; }
  static bool derive_forms(SchemaKind kind) { return kind == SchemaKind::Table; }
  static text::Span range(const Value& table) { return table.range; }
  static ValidationResult validate(const Value& table, const ValuePath& path, const CurrentSchema* schema,
                                   ValidationRun& run);
};

struct ArrayKind {
  using Value = document::DocumentTreeArray;
  static constexpr JsonSchemaType json_type = JsonSchemaType::Array;
  static constexpr document::ValueKind found = document::ValueKind::Array;
  static bool own_form(SchemaKind kind) { return kind == SchemaKind::Array; }
  static bool derive_forms(SchemaKind kind) { return kind == SchemaKind::Array; }
  static text::Span range(const Value& array) { return array.range; }
  static ValidationResult validate(const Value& array, const ValuePath& path, const CurrentSchema* schema,
                                   ValidationRun& run);
};

// A table key, validated as a string; its path is its table's.
struct KeyKind {
  using Value = document::Key;
  static constexpr JsonSchemaType json_type = JsonSchemaType::String;
  static constexpr document::ValueKind found = document::ValueKind::String;
  static bool own_form(SchemaKind kind) { return kind == SchemaKind::String; }
  static bool derive_forms(SchemaKind kind) { return kinds::is_string_form(kind); }
  static text::Span range(const Value& key) { return key.range; }
  static ValidationResult validate(const Value& key, const ValuePath& table_path, const CurrentSchema* schema,
                                   ValidationRun& run);
};

// One value as the combinator steps see it: the value, where it stands, its
// directive comments (searched by the needless-disable reports) and the
// common rules its directives set (none without a directive).
template <class Kind>
struct Subject {
  const typename Kind::Value& value;
  const ValuePath& path;
  ValidationRun& run;
  const document::DirectiveList* directives;
  const comment_directive::CommonLintRules* rules;

  text::Span range() const { return Kind::range(value); }
  SchemaContext& context() const { return run.context(); }
};

}  // namespace varno::validate
