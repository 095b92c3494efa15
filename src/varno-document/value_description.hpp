#pragma once
// How readers name a document value in their messages ("invalid type: {},
// expected {}"): the wording of the deserialisation framework the messages
// were first written with, e.g. "integer `7`", "string \"a\\\"b\"", "map".

#include <string>
#include <string_view>

#include "platform/expected.hpp"
#include "varno-document/document_value.hpp"

namespace varno::document {

// How a date-time is named: by its kind ("local date") where a reader looks at
// the kind itself, or "newtype struct" where it refuses all it does not read.
enum class DateTimeWording : std::uint8_t { ByKind, NewtypeStruct };

// "boolean `true`", "integer `-3`", "floating point `1.0`" (plain positional
// digits, ".0" added when there is no point; inf, -inf and NaN as they are),
// "string \"...\"", the date-time wording, "sequence", "map".
std::string describe_document_value(const DocumentValue& value, DateTimeWording wording);

// "string " and the text in double quotes, with \" \\ \0 \t \r \n escaped and
// other control, format, separator, unassigned and combining characters
// written as \u{hex}.
std::string describe_string(std::string_view text);

// For an enumeration variant that carries no data, checks the document gave
// it no value:
// success without a value, otherwise "invalid type: {}, expected unit" with
// the value described (date-times as "newtype struct").
platform::Expected<void, std::string> document_value_invalid_type(const DocumentValue* value);

}  // namespace varno::document
