#pragma once
// The checkers of the string formats that a string schema's "format" names,
// each answering whether a whole text has the format. They read the text in
// place and never fail: every rejection is a plain false.
//
// Numeric fields of the date and time formats are read as unsigned decimals
// that may carry a leading "+", which then stands in place of the field's
// first digit: "2024-+2-29" is a valid date, "+1:00:00" a valid local time.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varno::validate::format {

// An address with a local part, "@" and a domain, optionally as "name <address>".
bool check_email_format(std::string_view text);
// A DNS name whose labels pass the label checks and whose public suffix leaves
// room for a name; one trailing "." is allowed.
bool check_hostname_format(std::string_view text);
// An absolute URL as the URL parser reads it.
bool check_uri_format(std::string_view text);
// An absolute URL, or a relative reference whose path, query and fragment
// hold only the characters a URI allows there and well-formed "%" escapes.
bool check_uri_reference_format(std::string_view text);
// One part of a relative reference: its path, or (with `query_or_fragment`)
// its query or fragment, which may also hold "?".
bool check_uri_reference_part(std::string_view part, bool query_or_fragment);
// 32 hexadecimal digits, alone, with hyphens, in braces or after "urn:uuid:".
bool check_uuid_format(std::string_view text);
// A dotted-quad address of at most 15 characters.
bool check_ipv4_format(std::string_view text);
// An IPv6 address without zone or brackets.
bool check_ipv6_format(std::string_view text);
// "YYYY-MM-DD" followed by "T", "t" or " " and a time with an offset.
bool check_date_time_format(std::string_view text);
// "YYYY-MM-DD" followed by "T", "t" or " " and a local time.
bool check_date_time_local_format(std::string_view text);
// "YYYY-MM-DD", a real day of the Gregorian calendar.
bool check_date_format(std::string_view text);
// A local time followed by "Z", "z" or an offset "+HH:MM" / "-HH:MM".
bool check_time_format(std::string_view text);
// "HH:MM:SS" with an optional fraction and nothing after it; seconds up to 60.
bool check_time_local_format(std::string_view text);
// A pattern that compiles as a regular expression of the schema dialect.
bool check_regex_format(std::string_view text);
// Empty, or "/"-prefixed with every "~" followed by "0" or "1".
bool check_json_pointer_format(std::string_view text);

// The text after "HH:MM:SS" and its fraction, or none when the text does not
// start with a valid time of day. A "." after the seconds must be followed by
// at least one digit.
std::optional<std::string_view> parse_partial_time(std::string_view text);

// One string format: its name as messages show it, and its checker.
struct StringFormatRule {
  std::string_view name;
  bool (*check)(std::string_view text);
};

// The formats by their code, the number the schema model stores for a format:
// 0 email, 1 hostname, 2 uri, ..., 13 json-pointer. The names are the
// canonical ones (an alias such as "partial-time" shows as "time-local").
inline constexpr std::array<StringFormatRule, 14> kStringFormatRules = {{
    {"email", check_email_format},  // 0
    {"hostname", check_hostname_format},  // 1
    {"uri", check_uri_format},  // 2
    {"uri-reference", check_uri_reference_format},  // 3
    {"uuid", check_uuid_format},  // 4
    {"ipv4", check_ipv4_format},  // 5
    {"ipv6", check_ipv6_format},  // 6
    {"date-time", check_date_time_format},  // 7
    {"date-time-local", check_date_time_local_format},  // 8
    {"date", check_date_format},  // 9
    {"time", check_time_format},  // 10
    {"time-local", check_time_local_format},  // 11
    {"regex", check_regex_format},  // 12
    {"json-pointer", check_json_pointer_format},  // 13
}};

// The rule of the format with this code; the code must be below 14.
const StringFormatRule& string_format_rule(std::uint8_t code);

}  // namespace varno::validate::format
