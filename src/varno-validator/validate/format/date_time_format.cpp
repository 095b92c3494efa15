// The date and time formats: "date", "time", "time-local", "date-time" and
// "date-time-local", by their text alone.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ascii.hpp"
#include "varno-validator/validate/format/string_format.hpp"

namespace varno::validate::format {
namespace {

bool is_ascii(std::string_view text) { return std::all_of(text.begin(), text.end(), platform::is_ascii); }

// A field read as an unsigned decimal: digits, where a leading "+" may take
// the place of the first digit. None for anything else, "+" alone included.
std::optional<std::uint32_t> read_field(std::string_view field) {
  // "+7" reads as 7. Only one sign is dropped, so "++" fails at the digit test.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : field) {
    if (!platform::is_ascii_digit(c)) return std::nullopt;
    // Cannot overflow as used here: callers pass at most four characters, so the value stays
    // within 9999.
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// 2024 and 2000 are leap years, 1900 is not.
bool is_leap_year(std::uint32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::uint32_t days_in_month(std::uint32_t year, std::uint32_t month) {
  switch (month) {
    case 2:
      return is_leap_year(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      // Also the answer for a month outside 1 to 12, so the caller must check the range first.
      return 31;
  }
}

// "+HH:MM" or "-HH:MM", exactly six characters.
bool check_numeric_offset(std::string_view text) {
  // The length is tested first because the indexing after it relies on it. "-23:59" passes,
  // "+24:00" does not.
  if (text.size() != 6 || !is_ascii(text) || (text[0] != '+' && text[0] != '-') || text[3] != ':') return false;
  const auto hour = read_field(text.substr(1, 2));
  const auto minute = read_field(text.substr(4, 2));
  return hour && minute && *hour <= 23 && *minute <= 59;
}

// A date, one separator at the first "T", "t" or " ", then a time that the
// given checker accepts.
bool check_date_and_time(std::string_view text, bool (*check_time)(std::string_view)) {
  // A valid date contains none of these characters, so the first one must end it; a second one
  // falls into the time part, which refuses it.
  const auto separator = text.find_first_of("Tt ");
  if (separator == std::string_view::npos) return false;
  return check_date_format(text.substr(0, separator)) && check_time(text.substr(separator + 1));
}

}  // namespace

// Reads "HH:MM:SS" with an optional fraction and returns what follows, as a view into `text`. An
// empty view means the time ended there; none means it was malformed.
std::optional<std::string_view> parse_partial_time(std::string_view text) {
  if (text.size() < 8 || !is_ascii(text.substr(0, 8)) || text[2] != ':' || text[5] != ':') return std::nullopt;
  const auto hour = read_field(text.substr(0, 2));
  const auto minute = read_field(text.substr(3, 2));
  const auto second = read_field(text.substr(6, 2));
  // Second 60 admits a leap second, at any hour and minute.
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  std::string_view rest = text.substr(8);
  if (!rest.empty() && rest.front() == '.') {
    // Counts the dot as well, so 1 means no digit followed it. For "12:30:45.250Z" it reaches 4
    // and "Z" is left over.
    std::size_t digits = 1;
    while (digits < rest.size() && platform::is_ascii_digit(rest[digits])) ++digits;
    if (digits == 1) return std::nullopt;
    rest.remove_prefix(digits);
  }
  return rest;
}

bool check_date_format(std::string_view text) {
  if (text.size() != 10 || !is_ascii(text) || text[4] != '-' || text[7] != '-') return false;
  const auto year = read_field(text.substr(0, 4));
  const auto month = read_field(text.substr(5, 2));
  const auto day = read_field(text.substr(8, 2));
  // The month is settled here, before it selects the number of days below.
  if (!year || !month || !day || *month < 1 || *month > 12) return false;
  return *day >= 1 && *day <= days_in_month(*year, *month);
}

bool check_time_format(std::string_view text) {
  const auto offset = parse_partial_time(text);
  if (!offset) return false;
  // An offset is required: "10:00:00" leaves an empty rest and fails, "10:00:00+02:00" passes.
  return *offset == "Z" || *offset == "z" || check_numeric_offset(*offset);
}

bool check_time_local_format(std::string_view text) {
  const auto rest = parse_partial_time(text);
  // Anything left over is refused, so "10:00:00Z" is not a local time.
  return rest && rest->empty();
}

// The two combined formats differ only in the time checker they pass, and so only in whether an
// offset is required or forbidden.
bool check_date_time_format(std::string_view text) { return check_date_and_time(text, check_time_format); }

bool check_date_time_local_format(std::string_view text) {
  return check_date_and_time(text, check_time_local_format);
}

}  // namespace varno::validate::format
