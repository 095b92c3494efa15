#include "varno-text/line_index.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "varno-text/owned_line_index.hpp"

namespace varno::text {
namespace {

constexpr std::array<ColumnEncoding, 4> kEncodings{
    ColumnEncoding::Bytes, ColumnEncoding::Utf16Units, ColumnEncoding::Characters,
    ColumnEncoding::GraphemeClusters};

std::vector<std::uint32_t> line_starts_of(std::string_view text) {
  std::vector<std::uint32_t> starts{0};
  for (std::uint32_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts.push_back(i + 1);
  }
  return starts;
}

// Offsets that lie on character boundaries, and one past the end.
std::vector<std::uint32_t> boundaries_of(std::string_view text) {
  std::vector<std::uint32_t> offsets;
  for (std::uint32_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
  }
  offsets.push_back(static_cast<std::uint32_t>(text.size()) + 5);
  return offsets;
}

struct Case {
  const char* name;
  std::string text;
  std::uint32_t offset;
  std::uint32_t line;
  std::array<std::uint32_t, 4> columns;  // bytes, UTF-16 units, characters, grapheme clusters
};

TEST(LineIndex, LineAndColumnInEachEncoding) {
  const std::vector<Case> cases{
      {"empty text", "", 0, 0, {0, 0, 0, 0}},
      {"CR of CR LF", "a\r\nb", 1, 0, {1, 1, 1, 1}},
      {"LF of CR LF", "a\r\nb", 2, 0, {1, 1, 1, 1}},
      {"after CR LF", "a\r\nb", 3, 1, {0, 0, 0, 0}},
      {"lone CR starts no line", "a\rb", 2, 0, {2, 2, 2, 2}},
      {"CR LF alone, start", "\r\n", 0, 0, {0, 0, 0, 0}},
      {"CR LF alone, end", "\r\n", 2, 1, {0, 0, 0, 0}},
      {"text ending in LF", "a\n", 2, 1, {0, 0, 0, 0}},
      {"past the end", "ab\ncd", 40, 1, {2, 2, 2, 2}},
      {"two-byte character", "\u00e9x", 2, 0, {2, 1, 1, 1}},
      {"after a two-byte character", "\u00e9x", 3, 0, {3, 2, 2, 2}},
      {"above U+FFFF", "\U0001F600x", 4, 0, {4, 2, 1, 1}},
      {"combining accent", "e\u0301x", 3, 0, {3, 2, 2, 1}},
      {"flag of two regional indicators", "\U0001F1EB\U0001F1F7x", 8, 0, {8, 4, 2, 1}},
      {"emoji joined by ZWJ", "\U0001F469\u200D\U0001F467", 11, 0, {11, 5, 3, 1}},
      {"second line, multi-byte", "ab\n\u00e9\u00e9z\n", 8, 1, {5, 3, 3, 3}},
      {"CR LF ends a multi-byte line", "\u00e9\r\nx", 2, 0, {2, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    const LineIndex index(c.text, line_starts_of(c.text));
    for (std::size_t e = 0; e < kEncodings.size(); ++e) {
      EXPECT_EQ(line_column(index, kEncodings[e], c.offset), (LineColumn{c.line, c.columns[e]}))
          << c.name << ", encoding " << e;
    }
  }
}

// One cursor carried through many conversions answers as a fresh cursor does,
// forwards, backwards and jumping; grapheme counts resume mid-line correctly.
TEST(LineIndex, ACursorAnswersAsAFreshCursor) {
  const std::string text =
      "k = \"\U0001F1EB\U0001F1F7\U0001F1E9e\u0301\"\r\n"
      "\u00e9\u00e9\u00e9 \U0001F469\u200D\U0001F467 x\n"
      "\n"
      "\u0915\u094D\u0937 last";
  const LineIndex index(text, line_starts_of(text));
  const std::vector<std::uint32_t> offsets = boundaries_of(text);
  std::vector<std::uint32_t> shuffled = offsets;
  std::reverse(shuffled.begin() + static_cast<long>(shuffled.size() / 2), shuffled.end());
  for (const ColumnEncoding encoding : kEncodings) {
    for (const std::vector<std::uint32_t>* order : {&offsets, static_cast<const std::vector<std::uint32_t>*>(&shuffled)}) {
      LineColumnCursor cursor(index, encoding);
      for (const std::uint32_t offset : *order) {
        EXPECT_EQ(index.line_column(cursor, offset), line_column(index, encoding, offset))
            << "offset " << offset << ", encoding " << static_cast<int>(encoding);
      }
    }
    LineColumnCursor backwards(index, encoding);
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
      EXPECT_EQ(index.line_column(backwards, *it), line_column(index, encoding, *it));
    }
  }
}

TEST(LineIndex, CountColumns) {
  const std::string ascii(40, 'a');
  const std::string mixed = ascii + "\u00e9\U0001F600e\u0301" + ascii;
  EXPECT_EQ(count_columns(ColumnEncoding::Bytes, mixed), mixed.size());
  EXPECT_EQ(count_columns(ColumnEncoding::Utf16Units, mixed), 80u + 1 + 2 + 2);
  EXPECT_EQ(count_columns(ColumnEncoding::Characters, mixed), 80u + 1 + 1 + 2);
  EXPECT_EQ(count_columns(ColumnEncoding::GraphemeClusters, mixed), 80u + 1 + 1 + 1);
  for (const ColumnEncoding encoding : kEncodings) {
    EXPECT_EQ(count_columns(encoding, ascii), 40u);
    EXPECT_EQ(count_columns(encoding, ""), 0u);
  }
}

TEST(OwnedLineIndex, OwnsItsTextAndIsShared) {
  std::string text = "a\nb";
  const OwnedLineIndex owned(text, line_starts_of(text));
  text.assign("zzz");
  const OwnedLineIndex copy = owned;
  EXPECT_EQ(copy.text(), "a\nb");
  EXPECT_EQ(copy.index().text().data(), owned.text().data());
  EXPECT_EQ(line_column(copy.index(), ColumnEncoding::GraphemeClusters, 3), (LineColumn{1, 1}));

  const OwnedLineIndex& empty = OwnedLineIndex::empty();
  EXPECT_EQ(empty.text(), "");
  EXPECT_EQ(empty.index().line_starts(), std::vector<std::uint32_t>{0});
  EXPECT_EQ(&OwnedLineIndex::empty(), &empty);
}

// Small copies are held as strings, those of 4 MiB and more in blocks of
// their own: both answer as the text they copied, which may then change.
TEST(OwnedLineIndex, CopiesOfAnySize) {
  for (const std::size_t size : {std::size_t{3}, (std::size_t{4} << 20) + 5}) {
    std::string text(size, 'x');
    text[1] = '\n';
    const OwnedLineIndex owned = OwnedLineIndex::copy_of(text, line_starts_of(text));
    const std::string original = text;
    text.assign(size, 'y');
    EXPECT_EQ(owned.text(), original) << size;
    EXPECT_EQ(owned.index().text().data(), owned.text().data());
    EXPECT_EQ(line_column(owned.index(), ColumnEncoding::Bytes, static_cast<std::uint32_t>(size)),
              (LineColumn{1, static_cast<std::uint32_t>(size - 2)}))
        << size;
  }
}

}  // namespace
}  // namespace varno::text
