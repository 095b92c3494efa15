/*
 * Readies, parses and shape-checks TOML date-time text. normalize_date_time_text applies the
 * version's rule on seconds, so it has to run before parse_date_time, which accepts missing
 * seconds under any version. The parser passes one Cursor through read_date, read_time and
 * read_offset, each starting where the one before stopped, and the first failure is returned at
 * once. The expect_ functions then check which parts of the ParsedDateTime are present and build
 * the value of one kind from them.
 */
#include "varno-date-time/parse_date_time.hpp"

#include <algorithm>
#include <cstdint>

namespace varno::date_time {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::unexpected;

// Negative, so it can't equal an ASCII character and the digit and delimiter tests simply fail at
// the end of the text.
constexpr int kEnd = -1;
constexpr int kNonAscii = 0x80;  // stands for any non-ASCII character; matches nothing

// Byte length of the character at `at`, judged by its lead byte alone; `at` must be inside the
// text. A character cut off by the end counts only the bytes left, so adding the result never
// passes the end.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return at + length > text.size() ? text.size() - at : length;
}

// Reads a text once from the start, one UTF-8 character at a time.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return at_ >= text_.size(); }
  // The next character if it is ASCII, kNonAscii for any other, kEnd at the end.
  int peek() const {
    if (at_end()) return kEnd;
    const auto c = static_cast<unsigned char>(text_[at_]);
    return c < 0x80 ? c : kNonAscii;
  }
  // Does nothing at the end, so next_digit can call it without a check of its own.
  void bump() {
    if (!at_end()) at_ += utf8_length(text_, at_);
  }
  // Consumes the next character when it is `c`.
  bool eat(char c) {
    // On a mismatch the cursor stays where it is, which lets callers try several characters in a
    // row. `c` must be ASCII, as peek reports every other character as one value.
    if (peek() != c) return false;
    bump();
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// For the kinds without a day limit; InvalidDay is built directly in read_date because it carries
// the month's length.
Unexpected<DateTimeError> fail(DateTimeErrorKind kind) { return unexpected(DateTimeError{kind, 0}); }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Consumes one character and gives its digit value; the character is consumed
// even when it is not a digit.
Expected<int, DateTimeError> next_digit(Cursor& cursor) {
  const int c = cursor.peek();
  cursor.bump();
  if (!is_digit(c)) return fail(DateTimeErrorKind::InvalidFormat);
  return c - '0';
}

// Two or more digits read with next_digit into one number.
Expected<int, DateTimeError> read_number(Cursor& cursor, int digits) {
  int value = 0;
  for (int i = 0; i < digits; ++i) {
    auto digit = next_digit(cursor);
    if (!digit) return unexpected(digit.error());
    value = value * 10 + *digit;
  }
  return value;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool is_leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Expects a month from 1 to 12, since every number not listed gets 31. read_date checks the month
// first.
std::uint8_t month_length(int year, int month) {
  switch (month) {
    case 2: return is_leap_year(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
  }
}

// True when the third character of the text is ":": the text is a time alone.
bool starts_with_time(std::string_view text) {
  std::size_t at = 0;
  // Steps over two whole characters rather than two bytes, stopping early if the text ends.
  for (int i = 0; i < 2 && at < text.size(); ++i) at += utf8_length(text, at);
  return at < text.size() && text[at] == ':';
}

Expected<LocalDate, DateTimeError> read_date(Cursor& cursor) {
  auto year = read_number(cursor, 4);
  if (!year) return unexpected(year.error());
  // Four digits without a "-" fit neither form, so the error names both. After the first "-" the
  // text can only be a date, and the next error says so.
  if (!cursor.eat('-')) return fail(DateTimeErrorKind::ExpectedDateOrTime);
  auto month = read_number(cursor, 2);
  if (!month) return unexpected(month.error());
  if (!cursor.eat('-')) return fail(DateTimeErrorKind::ExpectedDate);
  auto day = read_number(cursor, 2);
  if (!day) return unexpected(day.error());

  // Ranges are checked once all digits are read, so a malformed text is reported before a bad
  // value: "2024-13-1x" gives InvalidFormat, not InvalidMonth.
  if (*month < 1 || *month > 12) return fail(DateTimeErrorKind::InvalidMonth);
  const std::uint8_t length = month_length(*year, *month);
  // The limit travels with the error for its message: 2023-02-29 fails with 28.
  if (*day < 1 || *day > length) return unexpected(DateTimeError{DateTimeErrorKind::InvalidDay, length});
  return LocalDate{static_cast<std::uint16_t>(*year), static_cast<std::uint8_t>(*month),
                   static_cast<std::uint8_t>(*day)};
}

Expected<LocalTime, DateTimeError> read_time(Cursor& cursor) {
  if (!is_digit(cursor.peek())) return fail(DateTimeErrorKind::InvalidFormat);
  auto hour = read_number(cursor, 2);
  if (!hour) return unexpected(hour.error());
  if (!cursor.eat(':')) return fail(DateTimeErrorKind::ExpectedTime);
  auto minute = read_number(cursor, 2);
  if (!minute) return unexpected(minute.error());

  // Both stay 0 when the seconds are left out. A fraction is looked for only after written
  // seconds.
  int second = 0;
  std::uint32_t nanosecond = 0;
  if (cursor.eat(':')) {
    auto seconds = read_number(cursor, 2);
    if (!seconds) return unexpected(seconds.error());
    second = *seconds;
    if (cursor.eat('.')) {
      int digits = 0;
      // The value of the first fraction digit in nanoseconds, a tenth of it for each later one:
      // ".25" gives 200,000,000 + 50,000,000.
      std::uint32_t scale = 100'000'000;
      for (; is_digit(cursor.peek()); ++digits) {
        nanosecond += static_cast<std::uint32_t>(cursor.peek() - '0') * scale;
        scale /= 10;  // zero after the ninth digit: the rest is cut
        cursor.bump();
      }
      if (digits == 0) return fail(DateTimeErrorKind::ExpectedNanoseconds);
    }
  }

  // As with dates, ranges come after the whole time is read: "25:00:0x" fails as InvalidFormat,
  // "25:00:00" as InvalidHour.
  if (*hour > 23) return fail(DateTimeErrorKind::InvalidHour);
  if (*minute > 59) return fail(DateTimeErrorKind::InvalidMinute);
  if (second > 60) return fail(DateTimeErrorKind::InvalidSecond);
  if (nanosecond > 999'999'999) return fail(DateTimeErrorKind::InvalidNanosecond);
  return LocalTime{static_cast<std::uint8_t>(*hour), static_cast<std::uint8_t>(*minute),
                   static_cast<std::uint8_t>(second), nanosecond};
}

// The offset after the time of a date-time that goes on after its time.
Expected<TimeOffset, DateTimeError> read_offset(Cursor& cursor) {
  if (cursor.eat('Z') || cursor.eat('z')) return TimeOffset::z();
  const int sign = cursor.peek();
  if (sign != '+' && sign != '-') return fail(DateTimeErrorKind::ExpectedOffsetSign);
  cursor.bump();
  auto hours = read_number(cursor, 2);
  if (!hours) return unexpected(hours.error());
  if (!cursor.eat(':')) return fail(DateTimeErrorKind::ExpectedOffsetColon);
  auto minutes = read_number(cursor, 2);
  if (!minutes) return unexpected(minutes.error());
  if (*hours > 23) return fail(DateTimeErrorKind::InvalidOffsetHour);
  if (*minutes > 59) return fail(DateTimeErrorKind::InvalidOffsetMinute);
  // The sign covers hours and minutes together: "-05:30" gives -330. The largest result, 23:59, is
  // 1439 and fits 16 bits. "-00:00" gives 0 minutes, which stays distinct from Z.
  const int east = *hours * 60 + *minutes;
  return TimeOffset::east(static_cast<std::int16_t>(sign == '-' ? -east : east));
}

}  // namespace

Expected<ParsedDateTime, DateTimeError> parse_date_time(std::string_view text) {
  if (text.size() < 3) return fail(DateTimeErrorKind::TooShort);
  Cursor cursor(text);
  ParsedDateTime parsed;

  if (!starts_with_time(text)) {
    auto date = read_date(cursor);
    if (!date) return unexpected(date.error());
    parsed.date = *date;
    // A date alone ends here. After a delimiter a time is required, so a date followed by a lone
    // space fails in read_time.
    if (cursor.at_end()) return parsed;
    if (!cursor.eat(' ') && !cursor.eat('t') && !cursor.eat('T')) {
      return fail(DateTimeErrorKind::TooLong);
    }
  }

  auto time = read_time(cursor);
  if (!time) return unexpected(time.error());
  parsed.time = *time;

  // Only a time that follows a date may have an offset. For "07:32:00Z" this step is skipped and
  // the leftover "Z" gives TooLong below.
  if (parsed.date && !cursor.at_end()) {
    auto offset = read_offset(cursor);
    if (!offset) return unexpected(offset.error());
    parsed.offset = *offset;
  }
  if (!cursor.at_end()) return fail(DateTimeErrorKind::TooLong);
  return parsed;
}

Expected<OffsetDateTime, DateTimeError> expect_offset_date_time(const ParsedDateTime& parsed) {
  if (!parsed.date || !parsed.time || !parsed.offset) return fail(DateTimeErrorKind::ExpectedOffsetDateTime);
  return OffsetDateTime{*parsed.date, *parsed.time, *parsed.offset};
}

Expected<LocalDateTime, DateTimeError> expect_local_date_time(const ParsedDateTime& parsed) {
  if (!parsed.date || !parsed.time || parsed.offset) return fail(DateTimeErrorKind::ExpectedLocalDateTime);
  return LocalDateTime{*parsed.date, *parsed.time};
}

// The offset needs no test here or in expect_local_time: the parser sets one only when both a date
// and a time are present.
Expected<LocalDate, DateTimeError> expect_local_date(const ParsedDateTime& parsed) {
  if (!parsed.date || parsed.time) return fail(DateTimeErrorKind::ExpectedLocalDate);
  return *parsed.date;
}

Expected<LocalTime, DateTimeError> expect_local_time(const ParsedDateTime& parsed) {
  if (parsed.date || !parsed.time) return fail(DateTimeErrorKind::ExpectedLocalTime);
  return *parsed.time;
}

namespace {

// The readying of a date-time text, written through `out.append`: to a
// string, or to a caller's buffer that the text fits.
template <class Out>
std::optional<DateTimeParseErrorKind> write_normalized(std::string_view text, text::TomlVersion version, Out& out) {
  // Byte 10 is the delimiter after "yyyy-mm-dd"; byte 16 the character after
  // the minutes, which is ":" when the seconds are written.
  constexpr std::size_t kDelimiter = 10;
  constexpr std::size_t kAfterMinutes = 16;
  // Moves by whole characters while `at` counts bytes, so a multi-byte character may step over
  // either position, and then nothing is changed there.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_length(text, at);
    if (at == kDelimiter && (text[at] == 'T' || text[at] == 't')) {
      out.append(" ");
    } else {
      // Something other than seconds follows the minutes, such as an offset: "1979-05-27T07:32Z"
      // becomes "1979-05-27 07:32:00Z". The current character is still copied after the insertion.
      if (at == kAfterMinutes && text[at] != ':') {
        if (text::is_v1_0_0(version)) return DateTimeParseErrorKind::OptionalSecondsBeforeV1_1;
        out.append(":00");
      }
      out.append(text.substr(at, length));
    }
    at += length;
  }
  // The text ends right after the minutes, so the loop never reached byte 16. At most one of the
  // two insertions can therefore happen, which bounds the growth at three bytes.
  if (text.size() == kAfterMinutes) {
    if (text::is_v1_0_0(version)) return DateTimeParseErrorKind::OptionalSecondsBeforeV1_1;
    out.append(":00");
  }
  return std::nullopt;
}

// Appends into a buffer known to hold the whole readied text.
struct BufferOut {
  std::span<char> buffer;
  std::size_t length = 0;
  void append(std::string_view piece) {
    std::copy(piece.begin(), piece.end(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    length += piece.size();
  }
};

}  // namespace

// The text must begin with a date. In a time alone, bytes 10 and 16 would fall within the
// fraction, and ":00" could be put there.
Expected<std::string, DateTimeParseErrorKind> normalize_date_time_text(std::string_view text,
                                                                       text::TomlVersion version) {
  std::string out;
  out.reserve(text.size() + 3);
  if (const auto error = write_normalized(text, version, out)) return unexpected(*error);
  return out;
}

// An empty outer optional means the buffer was refused and nothing was written; the inner result
// holds the length or the version error. Room for ":00" is required even if it isn't needed, so a
// 20-byte text needs 23 bytes.
std::optional<Expected<std::size_t, DateTimeParseErrorKind>> normalize_date_time_text(std::string_view text,
                                                                                      text::TomlVersion version,
                                                                                      std::span<char> buffer) {
  // The readied text is at most three bytes longer (":00").
  if (text.size() + 3 > buffer.size()) return std::nullopt;
  BufferOut out{buffer};
  // On this error the buffer may already hold the start of the text, so its contents are not to be
  // used.
  if (const auto error = write_normalized(text, version, out)) {
    return Expected<std::size_t, DateTimeParseErrorKind>(unexpected(*error));
  }
  // The caller must use this length, as no terminating zero is written.
  return Expected<std::size_t, DateTimeParseErrorKind>(out.length);
}

}  // namespace varno::date_time
