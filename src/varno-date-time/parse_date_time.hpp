#pragma once
// Reading date-time texts: the parser itself, checks that what it parsed fits
// the kind of token the text came from, and the preparation step that rewrites
// the text, honouring the version's rule on missing seconds, before parsing.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/expected.hpp"
#include "varno-date-time/date_time.hpp"
#include "varno-date-time/date_time_error.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::date_time {

// What the parser read. Its shapes: a date alone; a time alone (never with an
// offset); a date and a time; a date and a time with an offset.
struct ParsedDateTime {
  std::optional<LocalDate> date;
  std::optional<LocalTime> time;
  std::optional<TimeOffset> offset;

  friend bool operator==(const ParsedDateTime&, const ParsedDateTime&) = default;
};

// Reads a whole date-time text: "yyyy-mm-dd", then optionally " ", "t" or "T"
// and a time; or a time alone. A time is "hh:mm", optionally ":ss" and a
// fraction (cut after nine digits, not rounded); a date with a time may end in
// "Z", "z" or "+hh:mm" / "-hh:mm". Seconds may be omitted here under every TOML
// version; callers apply the version rule first. The first failure ends it.
platform::Expected<ParsedDateTime, DateTimeError> parse_date_time(std::string_view text);

// The shape checks: the value when the parsed shape fits the kind, else
// "expected OffsetDateTime" and its siblings.
platform::Expected<OffsetDateTime, DateTimeError> expect_offset_date_time(const ParsedDateTime& parsed);
platform::Expected<LocalDateTime, DateTimeError> expect_local_date_time(const ParsedDateTime& parsed);
platform::Expected<LocalDate, DateTimeError> expect_local_date(const ParsedDateTime& parsed);
platform::Expected<LocalTime, DateTimeError> expect_local_time(const ParsedDateTime& parsed);

// Readies a date-time token's text (with or without offset) for parsing: the
// "T" or "t" delimiter becomes a space, and omitted seconds become ":00" under
// v1.1.0 (and its preview) or the omitted-seconds error under v1.0.0.
platform::Expected<std::string, DateTimeParseErrorKind> normalize_date_time_text(std::string_view text,
                                                                                 text::TomlVersion version);
// The same written into `buffer`, without allocating: the readied text's
// length, or none when `buffer` may be too short for it.
std::optional<platform::Expected<std::size_t, DateTimeParseErrorKind>> normalize_date_time_text(
    std::string_view text, text::TomlVersion version, std::span<char> buffer);

}  // namespace varno::date_time
