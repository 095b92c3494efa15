/*
 * Builds the display text of the date-time values. The date, time and offset formatters each make
 * one part, the combined formatters join those parts, and the stream operators print what the
 * formatters return, so streamed and formatted text agree. Values are printed as they stand, with
 * no range check.
 */
#include "varno-date-time/date_time.hpp"

#include <cstdlib>

#include <fmt/format.h>

namespace varno::date_time {

std::string format_local_date(const LocalDate& date) {
  return fmt::format("{:04}-{:02}-{:02}", date.year, date.month, date.day);
}

std::string format_local_time(const LocalTime& time) {
  std::string text = fmt::format("{:02}:{:02}:{:02}", time.hour, time.minute, time.second);
  // The test also keeps a bare "." out of the text: with 0 nanoseconds the trimming below would
  // leave no digits.
  if (time.nanosecond != 0) {
    // Padding to nine digits comes before trimming, so leading zeros keep their place: 50,000,000
    // gives "050000000", then "05".
    std::string fraction = fmt::format("{:09}", time.nanosecond);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += '.';
    text += fraction;
  }
  return text;
}

std::string format_local_date_time(const LocalDateTime& date_time) {
  return format_local_date(date_time.date) + 'T' + format_local_time(date_time.time);
}

std::string format_time_offset(const TimeOffset& offset) {
  if (offset.is_z()) return "Z";
  // The sign is dropped before dividing, since / and % would both give negative parts: -90 becomes
  // 90, then "-01:30".
  const int minutes = std::abs(static_cast<int>(offset.minutes));
  return fmt::format("{}{:02}:{:02}", offset.minutes < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

std::string format_offset_date_time(const OffsetDateTime& date_time) {
  return format_local_date(date_time.date) + 'T' + format_local_time(date_time.time) +
         format_time_offset(date_time.offset);
}

std::ostream& operator<<(std::ostream& out, const LocalDate& date) { return out << format_local_date(date); }
std::ostream& operator<<(std::ostream& out, const LocalTime& time) { return out << format_local_time(time); }
std::ostream& operator<<(std::ostream& out, const LocalDateTime& date_time) {
  return out << format_local_date_time(date_time);
}
std::ostream& operator<<(std::ostream& out, const OffsetDateTime& date_time) {
  return out << format_offset_date_time(date_time);
}
std::ostream& operator<<(std::ostream& out, const TimeOffset& offset) {
  return out << format_time_offset(offset);
}

}  // namespace varno::date_time
