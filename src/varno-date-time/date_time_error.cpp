/*
 * Turns the error kinds of date-time reading into message text. A DateTimeError's kind is the
 * index into one table of messages, and the day message alone is completed with a number from the
 * error. The stream operators print the same texts.
 */
#include "varno-date-time/date_time_error.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

namespace varno::date_time {
namespace {

// In the order of DateTimeErrorKind. The hour messages say "between 0 and 24"
// although hours are checked as 0 to 23; the texts are kept as they are known.
constexpr std::array<std::string_view, kDateTimeErrorKindCount> kMessages{
    "date-time string is too short",
    "date-time string is too long",
    "expected OffsetDateTime",
    "expected LocalDateTime",
    "expected LocalDate",
    "expected LocalTime",
    "expected yyyy-mm-dd or hh:mm:ss",
    "expected yyyy-mm-dd",
    "expected hh:mm:ss",
    "expected nanoseconds",
    "expected time zone offset sign '+' or '-'",
    "expected time zone offset ':'",
    "month must be between 1 and 12",
    "day must be between 1 and {}",
    "hour must be between 0 and 24",
    "minute must be between 0 and 59",
    "second must be between 0 and 60",
    "nanosecond must be between 0 and 999_999_999",
    "time zone offset hour must be between 0 and 24",
    "time zone offset minute must be between 0 and 59",
    "invalid TOML DateTime format",
};

}  // namespace

// Relies on the table having the enum's order: a kind added in the middle of one must be added at
// the same place in the other, with the count raised.
std::string date_time_error_message(const DateTimeError& error) {
  const std::string_view message = kMessages[static_cast<std::size_t>(error.kind)];
  // Only this text holds a "{}", filled with the month's length: 30 gives "day must be between 1
  // and 30". fmt::runtime is needed because the format string is picked at run time.
  if (error.kind == DateTimeErrorKind::InvalidDay) {
    return fmt::format(fmt::runtime(message), error.month_length);
  }
  return std::string(message);
}

std::ostream& operator<<(std::ostream& out, const DateTimeError& error) {
  return out << date_time_error_message(error);
}

// The parameter is unnamed because one text serves the single kind; a second kind would need a
// switch here.
std::string_view date_time_parse_error_message(DateTimeParseErrorKind) {
  return "optional seconds are allowed in TOML v1.1.0 or later";
}

std::ostream& operator<<(std::ostream& out, DateTimeParseErrorKind kind) {
  return out << date_time_parse_error_message(kind);
}

}  // namespace varno::date_time
