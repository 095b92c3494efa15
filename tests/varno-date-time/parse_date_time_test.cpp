/*
 * Checks the date-time parser, the seconds normalizer, the display functions and the error
 * messages against fixed texts. A parse gives an optional date, time and offset, and parse_shown
 * flattens that result, or its error, into one string so that a table row can state a whole
 * outcome. The shape checks take the same result and either hand back a typed value for the
 * display functions or report which shape was expected. The normalizer comes before the parser:
 * its output is parsed again here, and it takes a TOML version, which the parser does not.
 */
#include "varno-date-time/parse_date_time.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace varno::date_time {
namespace {

using K = DateTimeErrorKind;
using text::TomlVersion;

// The display of whatever was parsed: date, time and offset in their display
// forms joined by "|", or "error: " and the message.
std::string parse_shown(std::string_view text) {
  const auto parsed = parse_date_time(text);
  if (!parsed) return "error: " + date_time_error_message(parsed.error());
  // A "-" holds the place of an absent part, so a lone date gives "1979-05-27|-|-" and can't be
  // mistaken for a lone time, "-|07:32:00|-".
  std::string shown = parsed->date ? format_local_date(*parsed->date) : "-";
  shown += '|';
  shown += parsed->time ? format_local_time(*parsed->time) : "-";
  shown += '|';
  shown += parsed->offset ? format_time_offset(*parsed->offset) : "-";
  return shown;
}

TEST(ParseDateTime, ShapesValuesAndErrors) {
  // Each pair is the input and the expected parse_shown text. For the leap years, 2000 divides by
  // 400 and keeps 29 February, while 1900 divides by 100 but not by 400, so its limit is 28. An
  // offset of "-00:00" comes back as "+00:00": the sign of a zero offset is not kept, yet it stays
  // distinct from "Z".
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Shapes and delimiters.
      {"07:32:00", "-|07:32:00|-"},
      {"1979-05-27", "1979-05-27|-|-"},
      {"1979-05-27 07:32:00", "1979-05-27|07:32:00|-"},
      {"1979-05-27t07:32:00", "1979-05-27|07:32:00|-"},
      {"1979-05-27T07:32:00Z", "1979-05-27|07:32:00|Z"},
      {"1979-05-27T07:32:00z", "1979-05-27|07:32:00|Z"},
      {"1979-05-27T07:32", "1979-05-27|07:32:00|-"},  // seconds are optional to the parser
      {"07:32", "-|07:32:00|-"},
      {"0000-01-01", "0000-01-01|-|-"},
      {"07:32:00Z", "error: date-time string is too long"},
      {"1979-05-27X", "error: date-time string is too long"},
      {"1979-05-27T", "error: invalid TOML DateTime format"},
      {"07:32:00,5", "error: date-time string is too long"},
      {"07:32.5", "error: date-time string is too long"},
      // Fractions: cut after nine digits, displayed without trailing zeros.
      {"07:32:00.5", "-|07:32:00.5|-"},
      {"07:32:00.000", "-|07:32:00|-"},
      {"07:32:00.000001200", "-|07:32:00.0000012|-"},
      {"07:32:00.999999999999", "-|07:32:00.999999999|-"},
      {"07:32:00.", "error: expected nanoseconds"},
      // Leap years and month lengths.
      {"2000-02-29", "2000-02-29|-|-"},
      {"2024-02-29", "2024-02-29|-|-"},
      {"1900-02-29", "error: day must be between 1 and 28"},
      {"2023-02-29", "error: day must be between 1 and 28"},
      {"1979-04-31", "error: day must be between 1 and 30"},
      {"1979-01-32", "error: day must be between 1 and 31"},
      {"1979-01-00", "error: day must be between 1 and 31"},
      {"1979-13-01", "error: month must be between 1 and 12"},
      {"1979-00-01", "error: month must be between 1 and 12"},
      // Times: hours to 23 (whatever the message says), leap seconds anywhere.
      {"23:59:60", "-|23:59:60|-"},
      {"24:00:00", "error: hour must be between 0 and 24"},
      {"12:60:00", "error: minute must be between 0 and 59"},
      {"12:00:61", "error: second must be between 0 and 60"},
      // Offsets.
      {"1979-05-27T00:32:00-07:00", "1979-05-27|00:32:00|-07:00"},
      {"1979-05-27T00:32:00+05:30", "1979-05-27|00:32:00|+05:30"},
      {"1979-05-27T00:32:00-00:00", "1979-05-27|00:32:00|+00:00"},
      {"1979-05-27T00:32:00+23:59", "1979-05-27|00:32:00|+23:59"},
      {"1979-05-27T00:32:00+24:00", "error: time zone offset hour must be between 0 and 24"},
      {"1979-05-27T00:32:00+01:60", "error: time zone offset minute must be between 0 and 59"},
      {"1979-05-27T00:32:00+0530", "error: expected time zone offset ':'"},
      {"1979-05-27T00:32:00 +05:30", "error: expected time zone offset sign '+' or '-'"},
      // Malformed texts.
      {"1979-5-27", "error: invalid TOML DateTime format"},
      {"1979/05/27", "error: expected yyyy-mm-dd or hh:mm:ss"},
      {"1979-05/27", "error: expected yyyy-mm-dd"},
      {"197", "error: invalid TOML DateTime format"},
      {"19", "error: date-time string is too short"},
      {"07-32", "error: invalid TOML DateTime format"},
      {"07:3", "error: invalid TOML DateTime format"},
      {"1979-05-27 07.32", "error: expected hh:mm:ss"},
      {"\xC3\xA9\xC3\xA9:00", "error: invalid TOML DateTime format"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed input tells which row
  // failed.
  for (const auto& [text, shown] : cases) EXPECT_EQ(parse_shown(text), shown) << text;
}

TEST(ParseDateTime, OffsetMinutesAndNanoseconds) {
  // The sign covers the minutes as well as the hours: -07:30 is -(7 * 60 + 30) = -450 minutes
  // east, not -390.
  const auto parsed = parse_date_time("1979-05-27T00:32:00.123456789-07:30");
  // The lines below dereference the result, so a failed parse has to end the test here.
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->offset, TimeOffset::east(-450));
  EXPECT_EQ(parsed->time->nanosecond, 123'456'789U);
  // A zero offset and Z mean the same instant but compare unequal, which lets the display give
  // back "+00:00" or "Z" as written.
  EXPECT_NE(TimeOffset::east(0), TimeOffset::z());
}

TEST(ParseDateTime, ShapeChecksMatchTheTokenKind) {
  // These four results are dereferenced at once, so their texts must be ones that parse.
  const auto offset = *parse_date_time("1979-05-27T07:32:00Z");
  const auto local = *parse_date_time("1979-05-27T07:32:00");
  const auto date = *parse_date_time("1979-05-27");
  const auto time = *parse_date_time("07:32:00");

  EXPECT_EQ(format_offset_date_time(*expect_offset_date_time(offset)), "1979-05-27T07:32:00Z");
  EXPECT_EQ(format_local_date_time(*expect_local_date_time(local)), "1979-05-27T07:32:00");
  EXPECT_EQ(format_local_date(*expect_local_date(date)), "1979-05-27");
  EXPECT_EQ(format_local_time(*expect_local_time(time)), "07:32:00");

  // A check refuses a part too many as well as one too few: `local` lacks the offset for the
  // first, `offset` has one the second does not allow, and `local` has a time that a plain date
  // must not have. The last gets a date where a time is due.
  EXPECT_EQ(expect_offset_date_time(local).error().kind, K::ExpectedOffsetDateTime);
  EXPECT_EQ(expect_local_date_time(offset).error().kind, K::ExpectedLocalDateTime);
  EXPECT_EQ(expect_local_date(local).error().kind, K::ExpectedLocalDate);
  EXPECT_EQ(expect_local_time(date).error().kind, K::ExpectedLocalTime);
}

// The delimiter, "T", "t" or a space, becomes a space, and omitted seconds become ":00" directly
// after the minutes, ahead of any fraction or offset: "1979-05-27T07:32.5" turns into "1979-05-27
// 07:32:00.5". The v1.1.0 preview accepts omitted seconds just as v1.1.0 does.
TEST(NormalizeDateTimeText, OptionalSecondsByVersion) {
  struct Case {
    std::string text;
    TomlVersion version;
    std::string normalized;  // empty: the omitted-seconds error
  };
  const std::vector<Case> cases = {
      {"1979-05-27T07:32:00Z", TomlVersion::V1_0_0, "1979-05-27 07:32:00Z"},
      {"1979-05-27t07:32:00", TomlVersion::V1_0_0, "1979-05-27 07:32:00"},
      {"1979-05-27 07:32:00.5", TomlVersion::V1_0_0, "1979-05-27 07:32:00.5"},
      {"1979-05-27T07:32Z", TomlVersion::V1_0_0, ""},
      {"1979-05-27T07:32", TomlVersion::V1_0_0, ""},
      {"1979-05-27T07:32Z", TomlVersion::V1_1_0, "1979-05-27 07:32:00Z"},
      {"1979-05-27T07:32", TomlVersion::V1_1_0_Preview, "1979-05-27 07:32:00"},
      {"1979-05-27T07:32.5", TomlVersion::V1_1_0, "1979-05-27 07:32:00.5"},
      {"1979-05-27T07:32+01:00", TomlVersion::V1_1_0, "1979-05-27 07:32:00+01:00"},
  };
  for (const Case& c : cases) {
    const auto normalized = normalize_date_time_text(c.text, c.version);
    if (c.normalized.empty()) {
      // ASSERT rather than EXPECT in both branches, because the next line reads the error or the
      // value, which exists only if this holds.
      ASSERT_FALSE(normalized) << c.text;
      EXPECT_EQ(date_time_parse_error_message(normalized.error()),
                "optional seconds are allowed in TOML v1.1.0 or later");
    } else {
      ASSERT_TRUE(normalized) << c.text;
      EXPECT_EQ(*normalized, c.normalized);
      // The parser refuses a fraction straight after the minutes, as in "07:32.5", so the seconds
      // must be in place before the text reaches it.
      EXPECT_TRUE(parse_date_time(*normalized)) << *normalized;
    }
  }
}

// The braces fill year, month, day and then hour, minute, second, nanosecond, in that order.
TEST(DateTimeDisplay, PaddingFractionsAndOffsets) {
  EXPECT_EQ(format_local_date({7, 3, 9}), "0007-03-09");
  EXPECT_EQ(format_local_time({7, 5, 0, 0}), "07:05:00");
  // The last field counts nanoseconds and is not a digit string: 500'000'000 prints as ".5" with
  // its trailing zeros dropped, while 1 needs eight leading zeros to keep its value.
  EXPECT_EQ(format_local_time({7, 5, 0, 500'000'000}), "07:05:00.5");
  EXPECT_EQ(format_local_time({7, 5, 0, 1}), "07:05:00.000000001");
  EXPECT_EQ(format_local_date_time({{1979, 5, 27}, {7, 32, 0, 0}}), "1979-05-27T07:32:00");
  EXPECT_EQ(format_offset_date_time({{1979, 5, 27}, {7, 32, 0, 0}, TimeOffset::east(-420)}),
            "1979-05-27T07:32:00-07:00");
  EXPECT_EQ(format_offset_date_time({{1979, 5, 27}, {7, 32, 0, 0}, TimeOffset::east(0)}),
            "1979-05-27T07:32:00+00:00");
  // 1439 is 23 * 60 + 59, the largest offset the parse table accepts. The negative twin shows that
  // hours and minutes are both taken from the magnitude, with the sign written once in front.
  EXPECT_EQ(format_time_offset(TimeOffset::east(1439)), "+23:59");
  EXPECT_EQ(format_time_offset(TimeOffset::east(-1439)), "-23:59");
  EXPECT_EQ(format_time_offset(TimeOffset::z()), "Z");
}

TEST(DateTimeError, OneMessagePerKind) {
  // Every kind has its own message; only the day message takes the limit.
  std::vector<std::string> seen;
  // The cast below relies on the kinds being numbered from 0 without gaps up to the count.
  for (std::size_t kind = 0; kind < kDateTimeErrorKindCount; ++kind) {
    // Every kind gets the same limit, 30, so two messages can't pass as different merely because
    // their numbers differ.
    const std::string message = date_time_error_message({static_cast<DateTimeErrorKind>(kind), 30});
    EXPECT_EQ(std::count(seen.begin(), seen.end(), message), 0) << message;
    seen.push_back(message);
  }
  EXPECT_EQ(date_time_error_message({K::InvalidDay, 30}), "day must be between 1 and 30");
  EXPECT_EQ(date_time_error_message({K::ExpectedLocalTime, 0}), "expected LocalTime");
  EXPECT_EQ(date_time_error_message({K::InvalidFormat, 0}), "invalid TOML DateTime format");
}

}  // namespace
}  // namespace varno::date_time
