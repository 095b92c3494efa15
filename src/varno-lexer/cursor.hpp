#pragma once
// The lexer's position in the text, with the line starts it collects on the way.
// The token rules move it by bytes: every character they look for is ASCII.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace varno::lexer {

// The LF bytes of a text, counted in blocks of 64 bytes: the compiler turns
// each block's loop into vector compares, and a block's count fits a byte.
inline std::size_t count_line_feeds(std::string_view text) {
  constexpr std::size_t kBlock = 64;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t count = 0;
  std::size_t offset = 0;
  for (; text.size() - offset >= kBlock; offset += kBlock) {
    std::uint8_t in_block = 0;
    for (std::size_t i = 0; i < kBlock; ++i) in_block = static_cast<std::uint8_t>(in_block + (bytes[offset + i] == '\n'));
    count += in_block;
  }
  for (; offset < text.size(); ++offset) count += bytes[offset] == '\n';
  return count;
}

// `kKeepLines` false: a cursor that only looks ahead, from a given offset, and
// records no line starts (the cursor that keeps them reads the same bytes).
template <bool kKeepLines>
class Cursor {
 public:
  explicit Cursor(std::string_view text)
    requires kKeepLines
      : text_(text) {
    // Sized once: a text of line breaks alone would otherwise keep copying a
    // list as long as itself while it grows.
    line_starts_.reserve(count_line_feeds(text) + 1);
    line_starts_.push_back(0);
  }
  Cursor(std::string_view text, std::uint32_t offset)
    requires(!kKeepLines)
      : text_(text), offset_(offset) {}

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
    if constexpr (kKeepLines) {
      if (text_[offset_++] == '\n') line_starts_.push_back(offset_);
    } else {
      ++offset_;
    }
  }

  // Records the line that starts at `offset`, after a LF that a rule scanned.
  void line_starts_at(std::uint32_t offset) {
    if constexpr (kKeepLines) line_starts_.push_back(offset);
  }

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
