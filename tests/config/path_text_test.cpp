/*
 * Checks the path helpers, which work on whole components of the text, and the UTF-8 helpers,
 * which test a text and repair it.
 */
#include "config/path_text.hpp"

#include <gtest/gtest.h>

#include "platform/unicode.hpp"

namespace varno::config {
namespace {

// An empty parent and no parent differ: "a" gives "", while "/" and "" give nullopt. Trailing
// slashes, doubled slashes and inner dots do not count as components.
TEST(PathText, ParentDropsTheLastComponent) {
  struct Case {
    const char* path;
    std::optional<std::string> parent;
  };
  const Case cases[] = {
      {"/a/b", "/a"},   {"/a/b/", "/a"}, {"/a", "/"},  {"/", std::nullopt}, {"", std::nullopt},
      {"a", ""},        {"a/b", "a"},    {"a//b/./c", "a/b"}, {"./a", "."}, {"a/..", "a"},
  };
  for (const auto& c : cases) {
    const auto parent = parent_path(c.path);
    EXPECT_EQ(parent ? std::optional<std::string>(parent->native()) : std::nullopt, c.parent)
        << c.path;
  }
}

TEST(PathText, FileNameAndPrefix) {
  EXPECT_EQ(file_name("/p/varno.toml/"), "varno.toml");
  EXPECT_EQ(file_name("/p/.."), std::nullopt);
  EXPECT_EQ(file_name("/"), std::nullopt);
  EXPECT_EQ(strip_path_prefix("/p/src/a.toml", "/p"), "src/a.toml");
  EXPECT_EQ(strip_path_prefix("/p/src/a.toml", "/p/"), "src/a.toml");
  // Components are compared, not characters, so /p is no prefix of /pq.
  EXPECT_EQ(strip_path_prefix("/pq/a.toml", "/p"), std::nullopt);
  EXPECT_EQ(strip_path_prefix("src/a.toml", ""), "src/a.toml");
  EXPECT_EQ(strip_path_prefix("/p", "/p"), "");
}

TEST(Utf8Text, LossyReplacesEachBadByte) {
  EXPECT_TRUE(platform::is_valid_utf8("é日"));
  EXPECT_FALSE(platform::is_valid_utf8("\xed\xa0\x80"));  // an encoded surrogate
  // The lone byte 0xFF becomes U+FFFD, three bytes in UTF-8.
  EXPECT_EQ(platform::lossy_utf8("a\xffz"), "a\xEF\xBF\xBDz");
}

}  // namespace
}  // namespace varno::config
