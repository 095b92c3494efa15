/*
 * Tests each literal matcher against strings it must accept and near misses it must refuse. All
 * but the date prefix must match the whole string, so one extra character is enough for a refusal.
 */
#include "varno-lexer/literal_patterns.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace varno::lexer {
namespace {

// The pattern name serves only to identify the matcher in a failure message.
struct PatternCase {
  bool (*matches)(std::string_view);
  const char* pattern;
  std::vector<const char*> accepted;
  std::vector<const char*> refused;
};

// The matchers check shape and not value: 99:99,12 passes as a local time and 0000-00-00 as a date
// prefix. Underscore rules differ too: the integer matchers want single underscores between
// digits, while the float matcher takes 1__0.5 and _1.0. Signs are not part of the decimal
// pattern, so -1 is refused.
TEST(LiteralPatterns, MatchExactlyTheirLanguages) {
  const std::vector<PatternCase> cases{
      {matches_date_prefix, "DATE_PREFIX", {"1979-05-27", "0000-00-00x"}, {"1979-5-27", "1979-05-2", "197a-05-27", ""}},
      {matches_local_date, "LOCAL_DATE", {"1979-05-27"}, {"1979-05-27 ", "1979-05-270", "1979/05/27"}},
      {matches_local_date_time,
       "LOCAL_DATE_TIME",
       {"1979-05-27T07:32", "1979-05-27t07:32:00", "1979-05-27 07:32:00.999", "1979-05-27T07:32,5"},
       {"1979-05-27T07:32Z", "1979-05-27T7:32", "1979-05-27T07:32:0", "1979-05-27T07:32.", "1979-05-27_07:32"}},
      {matches_offset_date_time,
       "OFFSET_DATE_TIME",
       {"1979-05-27T07:32:00Z", "1979-05-27 07:32z", "1979-05-27T00:32:00.999999-07:00", "1979-05-27T07:32+01:30"},
       {"1979-05-27T07:32:00", "1979-05-27T07:32:00+0100", "1979-05-27T07:32:00+01:0", "1979-05-27T07:32:00ZZ"}},
      {matches_local_time, "LOCAL_TIME", {"07:32", "07:32:00", "07:32:00.5", "07:32.5", "99:99,12"},
       {"7:32", "07:32:", "07:32:00.", "07:32:00Z", "07:32:00.5.5"}},
      {matches_float,
       "FLOAT",
       {"1.5", "1e5", "1E+5", "1.5e-3", "0_0.1_", "_1.0", "1__0.5", "00e1"},
       {"1", "1.", ".5", "1e", "1.5e", "1.e5", "1e5.5", "1.5.5", "inf", "1x"}},
      {matches_integer_bin, "INTEGER_BIN", {"0b0", "0b1_0_1", "0b11"}, {"0b", "0b2", "0b1__0", "0b1_", "0b_1", "0B1"}},
      {matches_integer_oct, "INTEGER_OCT", {"0o7", "0o1_7"}, {"0o8", "0o", "0o_1", "0o1_"}},
      {matches_integer_hex, "INTEGER_HEX", {"0xdead_BEEF", "0x0"}, {"0xg", "0x", "0x_1", "0X1"}},
      {matches_integer_dec, "INTEGER_DEC", {"0", "7", "1_000", "123"}, {"00", "007", "01", "1_", "1__0", "_1", "-1", ""}},
  };
  // Both lists are needed, since a matcher that accepted everything would pass the first loop.
  for (const PatternCase& c : cases) {
    for (const char* text : c.accepted) EXPECT_TRUE(c.matches(text)) << c.pattern << " " << text;
    for (const char* text : c.refused) EXPECT_FALSE(c.matches(text)) << c.pattern << " " << text;
  }
}

}  // namespace
}  // namespace varno::lexer
