#include "varno-toml-text/quote.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace varno::toml_text {
namespace {

TEST(ToKeyText, BareWhereTheTextAllowsIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"name", "name"},
      {"A-b_9", "A-b_9"},
      {"a.b", R"("a.b")"},
      {"", R"("")"},
      {"a b", R"("a b")"},
      {"a+b", R"("a+b")"},
      {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
      {"${name}", "${name}"},
      {"${a.b c}", "${a.b c}"},
      {"${", R"("${")"},
  };
  for (const auto& [key, shown] : cases) EXPECT_EQ(to_key_text(key), shown) << key;
}

TEST(ToBasicString, EscapesControlsQuotesAndBackslashes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string("\0\t\"\x1F", 4), R"("\0\t\"\u001f")"},
      {"\a\b\n\v\f\r\x1B\\", R"("\a\b\n\v\f\r\e\\")"},
      {"\x7F\xC2\x80\xC2\x9F\xC2\xA0", "\"\\u007f\\u0080\\u009f\xC2\xA0\""},
      {"plain 'text' \xE2\x82\xAC", "\"plain 'text' \xE2\x82\xAC\""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(to_basic_string(text), shown);
}

}  // namespace
}  // namespace varno::toml_text
