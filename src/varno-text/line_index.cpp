/*
 * Converts byte offsets to line and column pairs in the chosen column unit. The line comes from
 * the cursor when it still fits and otherwise from a binary search over the line starts; the
 * column is counted from where the cursor stopped, or from the line's start after a reset. A
 * cursor therefore has to stay with the index it was made for.
 */
#include "varno-text/line_index.hpp"

#include <bit>
#include <cstring>

#include "platform/internal_error.hpp"

namespace varno::text {
namespace {

// Bit 7 of each byte, clear exactly for ASCII, so one test covers eight bytes.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Copying allows any alignment. Byte order does not matter, as callers only test or count bytes.
std::uint64_t load_word(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

bool is_ascii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    if (load_word(text.data() + i) & kHighBits) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

// Bytes that start a character: every byte but the continuation bytes 0x80-0xBF.
std::uint64_t count_characters(std::string_view text) {
  std::uint64_t continuations = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    // The shift brings each byte's bit 6 to bit 7; the bit that crosses into a neighbour lands on
    // bit 0 and is masked away. 0xA9 (10101001) is counted, 0xC3 (11000011) is not.
    const std::uint64_t word = load_word(text.data() + i);
    // A continuation byte has bit 7 set and bit 6 clear.
    continuations += std::popcount(word & ~(word << 1) & kHighBits);
  }
  for (; i < text.size(); ++i) {
    continuations += platform::is_utf8_continuation(static_cast<unsigned char>(text[i]));
  }
  return text.size() - continuations;
}

// Counts at lead bytes; continuation bytes match no branch and add nothing. One-, two- and
// four-byte characters in a row give 1 + 1 + 2 = 4 units from 7 bytes.
std::uint64_t count_utf16_units(std::string_view text) {
  std::uint64_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      units += 1;
    } else if (byte >= 0xF0) {
      units += 2;  // a four-byte sequence is a surrogate pair
    } else if (byte >= 0xC0) {
      units += 1;
    }
  }
  return units;
}

std::uint32_t narrow(std::uint64_t count) {
  return static_cast<std::uint32_t>(count);
}

}  // namespace

std::uint64_t count_columns(ColumnEncoding encoding, std::string_view text) {
  if (encoding == ColumnEncoding::Bytes) return text.size();
  // Grapheme clusters cannot take this short cut: CR LF is two ASCII bytes but one cluster.
  if (encoding != ColumnEncoding::GraphemeClusters && is_ascii(text)) return text.size();
  switch (encoding) {
    case ColumnEncoding::Utf16Units:
      return count_utf16_units(text);
    case ColumnEncoding::Characters:
      return count_characters(text);
    case ColumnEncoding::GraphemeClusters:
      return platform::count_grapheme_clusters(text);
    case ColumnEncoding::Bytes:
      break;
  }
  return text.size();
}

// The text is held as a view, so its bytes must outlive the index.
LineIndex::LineIndex(std::string_view text, std::vector<std::uint32_t> line_starts)
    : text_(text), line_starts_(std::move(line_starts)) {
  if (line_starts_.empty() || line_starts_.front() != 0) {
    platform::internal_failure("line starts must begin with offset 0");
  }
  line_starts_.shrink_to_fit();
}

std::uint32_t LineIndex::line_of(std::uint32_t offset) const {
  // The last line whose start is at or below `offset`; line 0 starts at 0.
  std::size_t first = 0;
  std::size_t count = line_starts_.size();
  while (count > 1) {
    const std::size_t half = count / 2;
    if (line_starts_[first + half] <= offset) first += half;
    count -= half;
  }
  return static_cast<std::uint32_t>(first);
}

std::uint32_t LineIndex::content_end(std::uint32_t line) const {
  if (line + 1 >= line_starts_.size()) return static_cast<std::uint32_t>(text_.size());
  const std::uint32_t line_feed = line_starts_[line + 1] - 1;
  if (line_feed > line_starts_[line] && text_[line_feed - 1] == '\r') return line_feed - 1;
  return line_feed;
}

LineColumn LineIndex::line_column(LineColumnCursor& cursor, std::uint32_t offset) const {
  const auto starts_after = [&](std::uint32_t line) {
    return line + 1 >= line_starts_.size() || line_starts_[line + 1] > offset;
  };
  const auto holds = [&](std::uint32_t line) {
    return line < line_starts_.size() && line_starts_[line] <= offset && starts_after(line);
  };

  std::uint32_t line = cursor.line;
  const bool keep = offset >= cursor.position && holds(line);
  if (!keep) {
    // Counting only goes forward, so an offset before the cursor's position starts again from its
    // line's start, even on the same line.
    line = (offset >= cursor.position && holds(line + 1)) ? line + 1 : line_of(offset);
    cursor.line = line;
    cursor.position = line_starts_[line];
    cursor.column = 0;
    cursor.graphemes = platform::GraphemeCounter();
  }

  const std::uint32_t clamped = std::min(offset, content_end(line));
  // Nothing new to count, as when the offset lies in the line ending and the content is already
  // counted.
  if (clamped <= cursor.position) return {cursor.line, cursor.column};

  const std::string_view piece = text_.substr(cursor.position, clamped - cursor.position);
  std::uint64_t column = cursor.column;
  if (cursor.encoding == ColumnEncoding::GraphemeClusters) {
    column += cursor.graphemes.feed(piece);
  } else {
    column += count_columns(cursor.encoding, piece);
  }
  cursor.position = clamped;
  cursor.column = narrow(column);
  return {cursor.line, cursor.column};
}

LineColumn line_column(const LineIndex& index, ColumnEncoding encoding, std::uint32_t offset) {
  LineColumnCursor cursor(index, encoding);
  return index.line_column(cursor, offset);
}

}  // namespace varno::text
