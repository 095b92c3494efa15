/*
 * Checks a glob matcher that compiles a pattern first, which can fail, and then tests whole paths
 * against it. Each table row pairs a pattern with paths that must match and paths that must not.
 * Separate tests cover patterns that do not compile and paths that are not valid UTF-8.
 */
#include "platform/file_match_glob.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace varno::platform {
namespace {

struct GlobCase {
  const char* pattern;
  std::vector<const char*> matching;
  std::vector<const char*> other;
};

TEST(FileMatchGlob, MatchesWholePaths) {
  const GlobCase cases[] = {
      {"Cargo.toml", {"Cargo.toml"}, {"a/Cargo.toml", "cargo.toml", "Cargo.tom"}},
      {"**/Cargo.toml",
       {"Cargo.toml", "a/Cargo.toml", "/a/b/Cargo.toml", "/Cargo.toml"},
       {"aCargo.toml", "a/Cargo.toml/x"}},
      {"*.toml", {"a.toml", "a/b/c.toml", ".toml", "/x/.hidden.toml"}, {"a.json"}},
      {"dir/*.toml", {"dir/a.toml", "dir/x/y/a.toml"}, {"a.toml", "other/dir/a.toml"}},
      {"a/**/b", {"a/b", "a/x/b", "a/x/y/b"}, {"ab", "a/xb", "x/a/b"}},
      {"a/**", {"a", "a/", "a/x", "a/x/y"}, {"ab", "b/a"}},
      {"**", {"", "a", "/a/b"}, {}},
      {"**/**", {"", "a/b"}, {}},
      {"?.toml", {"a.toml", "/.toml", "\xC3\xA9.toml"}, {".toml", "ab.toml"}},
      {"[abc].toml", {"a.toml", "c.toml"}, {"d.toml", "A.toml"}},
      {"[a-c][!0-9]", {"bx", "a-"}, {"b1", "dx"}},
      {"[]x]", {"]", "x"}, {"y"}},
      {"[!]]", {"a"}, {"]"}},
      {"\xC3\xA9[\xC3\xA0-\xC3\xAA]", {"\xC3\xA9\xC3\xA9"}, {"\xC3\xA9z"}},
  };
  for (const auto& c : cases) {
    const auto glob = FileMatchGlob::compile(c.pattern);
    ASSERT_TRUE(glob) << c.pattern;
    EXPECT_EQ(glob->pattern(), c.pattern);
    for (const char* path : c.matching) EXPECT_TRUE(glob->matches(path)) << c.pattern << " ~ " << path;
    for (const char* path : c.other) EXPECT_FALSE(glob->matches(path)) << c.pattern << " ~ " << path;
  }
}

TEST(FileMatchGlob, InvalidPatterns) {
  // These fail because ** shares a component with other characters, a class is left unclosed, or
  // the pattern is not UTF-8.
  for (const char* pattern : {"a**", "**b/c", "a/b**/c", "***", "a/***", "[abc", "a/[!", "\xFF"}) {
    EXPECT_FALSE(FileMatchGlob::compile(pattern)) << pattern;
  }
}

TEST(FileMatchGlob, PathsThatAreNotUtf8NeverMatch) {
  EXPECT_FALSE(FileMatchGlob::compile("*")->matches("a\xFF"));
}

}  // namespace
}  // namespace varno::platform
