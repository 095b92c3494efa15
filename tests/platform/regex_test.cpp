#include "platform/regex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace varno::platform {
namespace {

struct SearchCase {
  const char* pattern;
  const char* text;
  bool found;
};

RegexSearch search(std::string_view pattern, std::string_view text) {
  auto regex = Regex::compile(pattern);
  EXPECT_TRUE(regex.has_value()) << pattern << ": " << (regex ? "" : regex.error().message);
  return regex ? regex->search(text) : RegexSearch::Failed;
}

TEST(Regex, SearchesAsEcmaScriptPatternsRead) {
  const SearchCase cases[] = {
      // Unanchored: a match anywhere counts.
      {"b", "abc", true},
      {"^b", "abc", false},
      {"[0-9]{2,}", "x12", true},
      // "$" only at the very end, never before a final line break.
      {"^abc$", "abc", true},
      {"^abc$", "abc\n", false},
      // Characters are code points.
      {"^.$", "\xC3\xA9", true},
      {"^\xF0\x9F\x90\xB2*$", "\xF0\x9F\x90\xB2\xF0\x9F\x90\xB2", true},
      // \u escapes, surrogate pairs and code point braces.
      {"^\\u0041$", "A", true},
      {"^[\\u0041-\\u005A]+$", "ABZ", true},
      {"^\\u{1F432}$", "\xF0\x9F\x90\xB2", true},
      {"^\\uD83D\\uDC32$", "\xF0\x9F\x90\xB2", true},
      {"\\\\u0041", "\\u0041", true},  // an escaped backslash, then the letters
      // \d, \w and \b are ASCII; \s is every white space and line terminator.
      {"^\\d$", "\xD9\xA3", false},  // ARABIC-INDIC DIGIT THREE
      {"^\\w$", "\xC3\xA9", false},
      {"^\\s$", "\xC2\xA0", true},    // NO-BREAK SPACE
      {"^\\s$", "\xEF\xBB\xBF", true},  // ZERO WIDTH NO-BREAK SPACE
      {"^[\\s]$", "\xE2\x80\xA8", true},
      {"^\\S$", "\xC2\xA0", false},
      {"^\\S$", "x", true},
      {"^[^\\s]$", "\xC2\xA0", false},
      // "." stops at line terminators, "\v" is the vertical tab alone.
      {"^a.b$", "a\rb", false},
      {"^a.b$", "a\xE2\x80\xA8" "b", false},
      {"^a.b$", "a\x0B" "b", true},
      {"^\\v$", "\x0B", true},
      {"^\\v$", "\n", false},
      // Empty and full classes; "[" inside a class is itself.
      {"[]", "x", false},
      {"^[^]$", "x", true},
      {"^[[:a]+$", "[:a", true},
      // Unicode properties by ECMAScript's names.
      {"^\\p{Letter}cole$", "\xC3\xA9" "cole", true},
      {"^\\p{L}$", "x", true},
      {"^\\p{General_Category=Decimal_Number}$", "\xD9\xA3", true},
      {"^\\p{gc=Lu}$", "A", true},
      {"^\\P{Lu}$", "A", false},
      {"^\\p{Script=Greek}$", "\xCE\xB1", true},
      // Look-around and backreferences; an unset group matches the empty text.
      {"^(?=.*\\d)(?!.*x)", "a1", true},
      {"(?<=a)b", "ab", true},
      {"^(a)\\1$", "aa", true},
      {"^(?<q>['\"]).*\\k<q>$", "'x'", true},
      {"^(a)?\\1b$", "b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
    EXPECT_EQ(search(c.pattern, c.text), c.found ? RegexSearch::Found : RegexSearch::NotFound);
  }
}

TEST(Regex, RejectsWhatTheDialectDoesNotDefine) {
  const char* patterns[] = {
      "^(abc]",       // unbalanced
      "\\",           // a lone backslash
      "a**",
      "\\a",          // no control escape of this dialect
      "\\Z", "\\z", "\\A", "\\h", "\\K",
      "\\u00G1",      // \u without four digits
      "\\u{110000}",  // beyond the last code point
      "\\x4",         // \x takes two digits
      "\\uD83D",      // a lone surrogate is no character
      "(?<=a+)b",     // a lookbehind of varying length
      "\\p{NoSuchProperty}",
  };
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    const auto regex = Regex::compile(pattern);
    ASSERT_FALSE(regex.has_value());
    EXPECT_FALSE(regex.error().message.empty());
  }
}

// A pattern that backtracks exponentially stops at the match limit, and the
// search counts as failed rather than as a match.
TEST(Regex, LimitsStopCatastrophicBacktracking) {
  const auto regex = Regex::compile("^(a|a)*$");
  ASSERT_TRUE(regex.has_value());
  const std::string text = std::string(64, 'a') + "!";
  EXPECT_EQ(regex->search(text), RegexSearch::Failed);
  EXPECT_FALSE(regex->found_in(text));
  // Nested groups over a long text need no more than the limits allow.
  EXPECT_EQ(Regex::compile("^(?:[a-z]+,)*[a-z]+$")->search(std::string(200000, 'a')), RegexSearch::Found);
}

TEST(Regex, BytesThatAreNotUtf8NeverMatchACharacter) {
  EXPECT_EQ(search("^.$", "\xFF"), RegexSearch::NotFound);
  EXPECT_EQ(search("b", "\xFF" "b"), RegexSearch::Found);
}

TEST(RegexCache, CompilesEachTextOnceAndRemembersFailures) {
  RegexCache cache;
  const Regex* first = cache.find_or_compile("^a+$");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.find_or_compile("^a+$"), first);
  EXPECT_TRUE(first->found_in("aaa"));
  EXPECT_EQ(cache.find_or_compile("(unclosed"), nullptr);
  EXPECT_EQ(cache.find_or_compile("(unclosed"), nullptr);
  EXPECT_EQ(cache.find_or_compile("^a+$"), first);
}

// Patterns are shared between threads; each thread searches with its own resources.
TEST(RegexCache, SharedBetweenThreads) {
  RegexCache cache;
  std::vector<std::thread> threads;
  std::vector<int> found(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&cache, &found, t] {
      for (int i = 0; i < 200; ++i) {
        const Regex* regex = cache.find_or_compile(i % 2 == 0 ? "^x\\d+$" : "y$");
        found[t] += regex->found_in(i % 2 == 0 ? "x42" : "xy");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : found) EXPECT_EQ(count, 200);
}

}  // namespace
}  // namespace varno::platform
