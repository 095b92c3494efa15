#pragma once
// Lines and columns of byte offsets. Inside the library every position is a byte
// offset; results that leave it carry (line, column) pairs computed here.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/unicode.hpp"

namespace varno::text {

// What a column counts. Results that leave the library count grapheme clusters.
enum class ColumnEncoding : std::uint8_t {
  Bytes = 0,             // UTF-8 bytes
  Utf16Units = 1,        // UTF-16 code units: 2 for a character above U+FFFF
  Characters = 2,        // Unicode scalar values
  GraphemeClusters = 3,  // extended grapheme clusters
};

// The width of `text` in `encoding`.
std::uint64_t count_columns(ColumnEncoding encoding, std::string_view text);

struct LineColumn {
  std::uint32_t line = 0;    // from 0
  std::uint32_t column = 0;  // from 0, in the cursor's encoding

  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

class LineIndex;

// The state of a run of conversions over one line index. Offsets converted in
// ascending order cost no search: the cursor answers offsets on its line and the
// next one directly and counts only the text since its last position.
struct LineColumnCursor {
  LineColumnCursor(const LineIndex& line_index, ColumnEncoding column_encoding)
      : index(&line_index), encoding(column_encoding) {}

  const LineIndex* index;
  std::uint32_t line = 0;      // line of the last conversion
  std::uint32_t position = 0;  // byte offset up to which `column` is counted
  std::uint32_t column = 0;    // the column at `position`
  ColumnEncoding encoding;
  // Grapheme clusters of a line are counted from its start; carrying the
  // segmentation state at `position` lets that count resume where it ended.
  platform::GraphemeCounter graphemes;
};

// The line starts of a UTF-8 text: 0, then the offset after every line feed. A
// carriage return alone starts no line; a text ending in LF has a last, empty line.
class LineIndex {
 public:
  // `line_starts` as the producer collected them while reading `text`.
  LineIndex(std::string_view text, std::vector<std::uint32_t> line_starts);

  std::string_view text() const { return text_; }
  const std::vector<std::uint32_t>& line_starts() const { return line_starts_; }
  std::uint32_t line_count() const { return static_cast<std::uint32_t>(line_starts_.size()); }

  // The (line, column) of `offset`. The column stops at the end of the line's
  // content: a line feed and a carriage return before it are never counted, and
  // an offset past the end of the text gets the column of the text's end.
  LineColumn line_column(LineColumnCursor& cursor, std::uint32_t offset) const;

 private:
  std::uint32_t line_of(std::uint32_t offset) const;
  std::uint32_t content_end(std::uint32_t line) const;

  std::string_view text_;
  std::vector<std::uint32_t> line_starts_;
};

// One conversion through a fresh cursor.
LineColumn line_column(const LineIndex& index, ColumnEncoding encoding, std::uint32_t offset);

}  // namespace varno::text
