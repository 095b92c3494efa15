#pragma once
// The four TOML date-time values and the one display form in which the whole
// system prints them (messages, JSON conversion, sort keys).

#include <cstdint>
#include <ostream>
#include <string>

namespace varno::date_time {

struct LocalDate {
  std::uint16_t year = 0;  // 0 to 9999
  std::uint8_t month = 1;  // 1 to 12
  std::uint8_t day = 1;    // 1 to the length of the month

  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

struct LocalTime {
  std::uint8_t hour = 0;          // 0 to 23
  std::uint8_t minute = 0;        // 0 to 59
  std::uint8_t second = 0;        // 0 to 60; 60 is a leap second
  std::uint32_t nanosecond = 0;   // 0 to 999,999,999

  friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

struct LocalDateTime {
  LocalDate date;
  LocalTime time;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// "Z" or a number of minutes east of UTC. +00:00 and -00:00 are both 0 minutes,
// which is not Z.
struct TimeOffset {
  enum class Kind : std::uint8_t { Z, Minutes };

  Kind kind = Kind::Z;
  std::int16_t minutes = 0;  // -1439 to 1439 when kind is Minutes, else 0

  static constexpr TimeOffset z() { return {}; }
  static constexpr TimeOffset east(std::int16_t minutes) { return {Kind::Minutes, minutes}; }
  bool is_z() const { return kind == Kind::Z; }

  friend bool operator==(const TimeOffset&, const TimeOffset&) = default;
};

struct OffsetDateTime {
  LocalDate date;
  LocalTime time;
  TimeOffset offset;

  friend bool operator==(const OffsetDateTime&, const OffsetDateTime&) = default;
};

// 0007-03-09: the year with at least four digits, month and day with two.
std::string format_local_date(const LocalDate& date);
// 07:32:00, and ".5" style fractions without trailing zeros when the
// nanoseconds are not 0.
std::string format_local_time(const LocalTime& time);
// The date, "T", the time.
std::string format_local_date_time(const LocalDateTime& date_time);
// The date, "T", the time, then "Z" or the offset as +hh:mm / -hh:mm.
std::string format_offset_date_time(const OffsetDateTime& date_time);
// Z, or +hh:mm / -hh:mm ("+" for 0 minutes and above).
std::string format_time_offset(const TimeOffset& offset);

std::ostream& operator<<(std::ostream& out, const LocalDate& date);
std::ostream& operator<<(std::ostream& out, const LocalTime& time);
std::ostream& operator<<(std::ostream& out, const LocalDateTime& date_time);
std::ostream& operator<<(std::ostream& out, const OffsetDateTime& date_time);
std::ostream& operator<<(std::ostream& out, const TimeOffset& offset);

}  // namespace varno::date_time
