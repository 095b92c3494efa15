#pragma once
// The delimiter between the date and the time of a date-time value.

#include <string>
#include <string_view>

namespace varno::format {

// Where the delimiter stands in a date-time, after "YYYY-MM-DD".
inline constexpr std::size_t kDateTimeSeparator = 10;

// The text with its 11th byte, the date/time separator of a valid date-time
// ("T", "t" or a space), replaced by `delimiter`. A text too short to have one
// is copied as it stands.
std::string replace_date_time_delimiter(std::string_view text, char delimiter);
// Whether `replace_date_time_delimiter` changes the text.
bool replaces_date_time_delimiter(std::string_view text, char delimiter);

}  // namespace varno::format
