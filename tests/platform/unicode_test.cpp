#include "platform/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::platform {
namespace {

TEST(Unicode, IllFormedBytesReadAsOneReplacementCharacter) {
  for (const std::string bytes : {"\x80", "\xC3", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xC0\xAF"}) {
    const DecodedCharacter decoded = decode_utf8(bytes, 0);
    EXPECT_EQ(decoded.code_point, kReplacementCharacter);
    EXPECT_EQ(decoded.length, 1u);
    EXPECT_FALSE(decoded.well_formed);
  }
  const DecodedCharacter emoji = decode_utf8("x\U0001F600", 1);
  EXPECT_EQ(emoji.code_point, 0x1F600u);
  EXPECT_EQ(emoji.length, 4u);
}

TEST(Unicode, GraphemeClusters) {
  EXPECT_EQ(count_grapheme_clusters(""), 0u);
  EXPECT_EQ(count_grapheme_clusters("a\r\nb"), 3u);  // CR LF is one cluster
  EXPECT_EQ(count_grapheme_clusters("e\u0301"), 1u);
  EXPECT_EQ(count_grapheme_clusters("\u0600a"), 1u);  // a prepended mark binds the next letter
  EXPECT_EQ(count_grapheme_clusters("\U0001F1EB\U0001F1F7\U0001F1E9"), 2u);
  EXPECT_EQ(count_grapheme_clusters("\xFF\xFE"), 2u);
}

// Fed in pieces split at any byte, the counter gives the count of the whole.
TEST(Unicode, GraphemeCounterResumesAcrossPieces) {
  const std::string text =
      "a\r\n\u0600b\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EAe\u0301\u0301"
      "\U0001F469\u200D\U0001F467\u0915\u094D\u0937\xFFz";
  const std::uint64_t whole = count_grapheme_clusters(text);
  for (std::size_t split = 0; split <= text.size(); ++split) {
    if (split < text.size() && is_utf8_continuation(static_cast<unsigned char>(text[split]))) continue;
    GraphemeCounter counter;
    const std::uint64_t total =
        counter.feed(std::string_view(text).substr(0, split)) +
        counter.feed(std::string_view(text).substr(split));
    EXPECT_EQ(total, whole) << "split at " << split;
  }
}

}  // namespace
}  // namespace varno::platform
