/*
 * Checks how parse_pattern_accessor splits a pattern into key, index and wildcard steps, and which
 * patterns it rejects. The table compares the steps in printed form, and the last test compares
 * them as values, which also pins the kind of each step.
 */
#include "varno-accessor/pattern_accessor.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace varno::accessor {
namespace {

// The parsed steps in their debug form joined by " ", or "invalid".
std::string parsed(std::string_view pattern) {
  const auto steps = parse_pattern_accessor(pattern);
  // The pattern "." parses to no steps and prints as an empty text, so it stays distinct from a
  // rejected pattern.
  if (!steps) return "invalid";
  std::ostringstream out;
  for (std::size_t i = 0; i < steps->size(); ++i) out << (i > 0 ? " " : "") << (*steps)[i];
  return out.str();
}

TEST(ParsePatternAccessor, PatternTable) {
  // Empty segments between dots are dropped, so "a..b." gives two steps, but an empty pattern is
  // invalid. An index may carry a plus sign and must fit 32 bits: 4294967295 passes and 4294967296
  // does not.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tool.*", "tool *"},
      {"items[*].name", "items [*] name"},
      {"items[1].name", "items [1] name"},
      {"[0]", "[0]"},
      {"[+7]", "[7]"},
      {"[4294967295]", "[4294967295]"},
      {".", ""},
      {"a..b.", "a b"},
      {"a b.c", R"("a b" c)"},
      {R"("a.b".c)", R"("a.b" c)"},
      {R"("*")", R"("*")"},  // a quoted star is a key, not the wildcard
      {R"("a\"b\\".c)", R"("a\"b\\" c)"},
      {R"("\u00e9")", "\"\xC3\xA9\""},
      {"'a.b'.c", R"("a.b" c)"},
      {"''", R"("")"},
      {R"('a\n')", R"("a\\n")"},
      {R"(a"b)", R"("a\"b")"},  // a quote inside a segment is an ordinary character
      {"a]b", R"("a]b")"},
      {"", "invalid"},
      {"a[x]", "invalid"},
      {"a[1", "invalid"},
      {"[-1]", "invalid"},
      {"[]", "invalid"},
      {"[+]", "invalid"},
      {"[ 1]", "invalid"},
      {"[4294967296]", "invalid"},
      {R"(")", "invalid"},
      {R"("abc)", "invalid"},
      {"'abc", "invalid"},
      {R"("\e")", "invalid"},  // unescaped as TOML v1.0.0
      {R"("\q")", "invalid"},
      {"'a\tb\x01'", "invalid"},
  };
  for (const auto& [pattern, steps] : cases) EXPECT_EQ(parsed(pattern), steps) << pattern;
}

TEST(ParsePatternAccessor, StepKinds) {
  const auto steps = parse_pattern_accessor(R"(tool.*."*"[*][3])");
  ASSERT_TRUE(steps);
  // A star means three things here: bare it matches keys, in brackets it matches indexes, and in
  // quotes it is a literal key.
  const std::vector<PatternAccessor> expected{PatternAccessor("tool"), PatternAccessor::key_wildcard(),
                                              PatternAccessor("*"), PatternAccessor::index_wildcard(),
                                              PatternAccessor(3)};
  EXPECT_EQ(*steps, expected);
}

}  // namespace
}  // namespace varno::accessor
