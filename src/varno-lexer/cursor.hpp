#pragma once
// The lexer's position in the text, with the line starts it collects on the way.
// The token rules move it by bytes: every character they look for is ASCII.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace varno::lexer {

// The LF bytes of a text, eight bytes at a time: a byte is LF when it is zero
// after XOR with LF, and the zero test is exact per byte (no borrow crosses
// bytes).
inline std::size_t count_line_feeds(std::string_view text) {
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0Aull;
  std::size_t count = 0;
  std::size_t offset = 0;
  for (; text.size() - offset >= 8; offset += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + offset, sizeof word);
    const std::uint64_t x = word ^ kLineFeeds;
    const std::uint64_t zero_bytes = ~(((x & kLows) + kLows) | x | kLows);
    // One 0x80 per LF byte: moved down to 1s, summed into the top byte.
    count += static_cast<std::size_t>(((zero_bytes >> 7) * 0x0101010101010101ull) >> 56);
  }
  for (; offset < text.size(); ++offset) count += text[offset] == '\n';
  return count;
}

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {
    // Sized once: a text of line breaks alone would otherwise keep copying a
    // list as long as itself while it grows.
    line_starts_.reserve(count_line_feeds(text) + 1);
    line_starts_.push_back(0);
  }

  std::string_view text() const { return text_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(text_.size()); }
  std::uint32_t offset() const { return offset_; }
  bool at_end() const { return offset_ >= text_.size(); }

  // The byte at `offset`, 0 beyond the end of the text.
  unsigned char byte_at(std::uint32_t offset) const {
    return offset < text_.size() ? static_cast<unsigned char>(text_[offset]) : 0;
  }
  // The next byte to consume, 0 at the end.
  unsigned char next() const { return byte_at(offset_); }

  // True when the bytes from `offset` spell `word`.
  bool spells(std::uint32_t offset, std::string_view word) const {
    return offset <= text_.size() && text_.size() - offset >= word.size() &&
           text_.substr(offset, word.size()) == word;
  }

  // Moves to `offset`, over bytes that hold no LF.
  void move_to(std::uint32_t offset) { offset_ = offset; }

  // Consumes one byte, recording the line that starts after a LF.
  void consume_byte() {
    if (text_[offset_++] == '\n') line_starts_.push_back(offset_);
  }

  // Records the line that starts at `offset`, after a LF that a rule scanned.
  void line_starts_at(std::uint32_t offset) { line_starts_.push_back(offset); }

  void note_crlf() { has_crlf_ = true; }

  std::vector<std::uint32_t> take_line_starts() { return std::move(line_starts_); }
  bool has_crlf() const { return has_crlf_; }

 private:
  std::string_view text_;
  std::uint32_t offset_ = 0;
  std::vector<std::uint32_t> line_starts_;
  bool has_crlf_ = false;
};

}  // namespace varno::lexer
