#pragma once
// What a string schema asks of a text, shared by string values and table
// keys: the keyword checks, then, only when they passed, the schema's
// deprecation.

#include <string>
#include <string_view>

#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-validator/comment_directive/value.hpp"
#include "varno-validator/validate/evaluation.hpp"
#include "varno-validator/validate/string_checks.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::validate {

// Whether the run's document lists `format` among its "x-varno-string-formats".
bool string_format_listed(const ValidationRun& run, schema::StringFormat format);

// Whether the schema's format is checked: always without a root document
// schema, or when the document asserts formats, or lists this one.
bool string_format_asserted(const ValidationRun& run, const schema::StringSchema& string_schema);

// The keyword checks of `string_schema` on `text` (shown in messages as
// `display`) and its deprecation, reported for the value at `path`.
ValidationResult check_string_schema(std::string_view text, const DisplayText& display, text::Span range,
                                     const schema::StringSchema& string_schema, const CurrentSchema& in_force,
                                     const ValuePath& path, ValidationRun& run, const directive::StringRules* rules,
                                     const document::DirectiveList* directives);

// The format of a date-time record that a string may meet it in, and the
// type a mismatch names: "date", "date-time-local", "time-local",
// "date-time".
schema::StringFormat date_time_format(schema::ValueSchema::Kind kind);
std::string date_time_type_text(schema::ValueSchema::Kind kind);

}  // namespace varno::validate
