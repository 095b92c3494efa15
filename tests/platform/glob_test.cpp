#include "platform/glob.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::platform {
namespace {

struct GlobCase {
  const char* pattern;
  const char* path;
  bool matches;
};

TEST(PathGlob, MatchesTheWholeText) {
  const GlobCase cases[] = {
      // `**` at the start, in the middle and at the end.
      {"**/*.toml", "a.toml", true},
      {"**/*.toml", "x/y/a.toml", true},
      {"**/*.toml", "/p/a.toml", true},
      {"**/*.toml", "a.json", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/x/y/c", false},
      {"a/**", "a", true},
      {"a/**", "a/b/c", true},
      {"a/**", "ab", false},
      {"**", "", true},
      {"**", "/any/thing", true},
      {"**/**/x", "x", true},
      // `*` and `?` stay within one component.
      {"src/*.toml", "src/a.toml", true},
      {"src/*.toml", "src/x/a.toml", false},
      {"*", "", true},
      {"*", "a/b", false},
      {"?.toml", "a.toml", true},
      {"?.toml", "ab.toml", false},
      {"?.toml", "/.toml", false},
      {"?.toml", "\xC3\xA9.toml", true},  // one character of two bytes
      {"a*b*c", "abbbc", true},
      {"a*b*c", "acb", false},
      // `**` that is not a whole component is two stars.
      {"a**b", "axxb", true},
      {"a**b", "ax/xb", false},
      {"**.toml", "x/a.toml", false},
      // Classes.
      {"[abc].toml", "b.toml", true},
      {"[abc].toml", "d.toml", false},
      {"[!abc].toml", "d.toml", true},
      {"[!abc].toml", "a.toml", false},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[]]", "]", true},
      {"[!]]", "a", true},
      {"[!]]", "]", false},
      {"[a-]", "-", true},
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
      {"[!a]", "/", false},
      // Everything else is literal: an unclosed "[", a backslash.
      {"[ab", "[ab", true},
      {"\\*", "\\x", true},
      {"\\*", "*", false},
      {"", "", true},
      {"", "a", false},
      {"a.toml", "xa.toml", false},
      {"a", "a/", false},
      {"a/", "a/", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path_glob_matches(c.pattern, c.path), c.matches) << c.pattern << " against " << c.path;
  }
}

TEST(PathGlob, CompiledPatternMatchesManyPaths) {
  const PathGlob glob = PathGlob::compile("tests/**/fixture-?.toml");
  EXPECT_TRUE(glob.matches("tests/fixture-1.toml"));
  EXPECT_TRUE(glob.matches("tests/a/b/fixture-2.toml"));
  EXPECT_FALSE(glob.matches("tests/a/b/fixture-10.toml"));
}

// Patterns built to make a backtracking matcher take exponential time must
// finish at once (the test would hang otherwise).
TEST(PathGlob, NoBacktrackingBlowUp) {
  const std::string long_name(20000, 'a');
  EXPECT_FALSE(path_glob_matches("*a*a*a*a*a*a*a*a*a*a*b", long_name));
  std::string deep_path;
  for (int i = 0; i < 2000; ++i) deep_path += "a/";
  deep_path += "c";
  EXPECT_FALSE(path_glob_matches("**/a/**/a/**/a/**/a/**/b", deep_path));
  EXPECT_TRUE(path_glob_matches("**/a/**/a/**/a/**/a/**/c", deep_path));
}

}  // namespace
}  // namespace varno::platform
