#pragma once
// Why a date-time text could not be read. The document tree shows these inside
// "invalid date-time: {}" and the kind-specific "invalid ... : {}" messages.

#include <cstdint>
#include <ostream>
#include <string>

namespace varno::date_time {

enum class DateTimeErrorKind : std::uint8_t {
  TooShort,
  TooLong,
  ExpectedOffsetDateTime,
  ExpectedLocalDateTime,
  ExpectedLocalDate,
  ExpectedLocalTime,
  ExpectedDateOrTime,
  ExpectedDate,
  ExpectedTime,
  ExpectedNanoseconds,
  ExpectedOffsetSign,
  ExpectedOffsetColon,
  InvalidMonth,
  InvalidDay,
  InvalidHour,
  InvalidMinute,
  InvalidSecond,
  InvalidNanosecond,
  InvalidOffsetHour,
  InvalidOffsetMinute,
  InvalidFormat,
};

inline constexpr std::size_t kDateTimeErrorKindCount = 21;

// The error of the date-time parser and of the shape check that matches a
// parsed value to its token kind.
struct DateTimeError {
  DateTimeErrorKind kind = DateTimeErrorKind::InvalidFormat;
  std::uint8_t month_length = 0;  // the limit of InvalidDay; 0 for every other kind

  friend bool operator==(const DateTimeError&, const DateTimeError&) = default;
};

// The message, e.g. "month must be between 1 and 12" or, for InvalidDay,
// "day must be between 1 and 28".
std::string date_time_error_message(const DateTimeError& error);

std::ostream& operator<<(std::ostream& out, const DateTimeError& error);

// The payload of the kind-specific date-time errors of the document tree. Only
// one kind exists: seconds omitted where the TOML version requires them.
enum class DateTimeParseErrorKind : std::uint8_t {
  OptionalSecondsBeforeV1_1,
};

// "optional seconds are allowed in TOML v1.1.0 or later".
std::string_view date_time_parse_error_message(DateTimeParseErrorKind kind);

std::ostream& operator<<(std::ostream& out, DateTimeParseErrorKind kind);

}  // namespace varno::date_time
