#include "platform/unicode.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::platform {
namespace {

TEST(Unicode, IllFormedBytesReadAsOneReplacementCharacter) {
  for (const std::string bytes : {"\x80", "\xC3", "\xED\xA0", "\xF5\x80\x80\x80", "\xC0\xAF"}) {
    const DecodedCharacter decoded = decode_utf8(bytes, 0);
    EXPECT_EQ(decoded.code_point, kReplacementCharacter);
    EXPECT_EQ(decoded.length, 1u);
    EXPECT_FALSE(decoded.well_formed);
  }
  // A surrogate's three-byte form, as a lone surrogate of a host string
  // arrives, is one character: one column, one rejected token.
  for (const std::string bytes : {"\xED\xA0\x80", "\xED\xBF\xBF"}) {
    const DecodedCharacter decoded = decode_utf8(bytes, 0);
    EXPECT_EQ(decoded.code_point, kReplacementCharacter);
    EXPECT_EQ(decoded.length, 3u);
    EXPECT_FALSE(decoded.well_formed);
    EXPECT_EQ(count_grapheme_clusters("a" + bytes + "b"), 3u);
  }
  EXPECT_TRUE(decode_utf8("\xED\x9F\xBF", 0).well_formed);  // U+D7FF, just below the surrogates
  const DecodedCharacter emoji = decode_utf8("x\U0001F600", 1);
  EXPECT_EQ(emoji.code_point, 0x1F600u);
  EXPECT_EQ(emoji.length, 4u);
}

TEST(Unicode, Utf16ToUtf8KeepsLoneSurrogatesVisible) {
  const struct {
    std::u16string units;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"a\u00e9\u4e2d", "a\u00e9\u4e2d"},
      {u"\U0001F600", "\U0001F600"},  // a pair is one character
      {std::u16string{u'x', 0xD800, u'y'}, "x\xED\xA0\x80y"},
      {std::u16string{0xDC00}, "\xED\xB0\x80"},
      {std::u16string{0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},  // the wrong order is two lone ones
      {std::u16string{u'a', 0xDBFF}, "a\xED\xAF\xBF"},  // a high surrogate at the end
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_from_utf16(c.units), c.utf8);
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
