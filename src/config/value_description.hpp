#pragma once
// The pieces of a value's description in reading messages ("invalid type: {},
// expected {}"), shared by the document, JSON and buffered fronts.

#include <cstdint>
#include <string>
#include <string_view>

namespace varno::config {

// "boolean `true`"
std::string describe_boolean(bool value);

// "integer `-1`"
std::string describe_integer(std::int64_t value);

// "floating point `{}`" around a float text laid out by the caller's rules.
std::string describe_float(std::string_view float_text);

// The word string, a blank and the text quoted: a backslash before an inner
// double quote or backslash, \0 \t \r \n for those characters, and \u{hex} for
// every other control, format, separator (other than the space), private-use,
// surrogate, unassigned or combining character.
std::string describe_string(std::string_view text);

}  // namespace varno::config
