#pragma once
// Small UTF-8 and grapheme-cluster helpers over utf8proc. The line index counts
// columns with them and the formatter measures widths with them.
//
// Texts handed to the library are UTF-8, but nothing here may crash on bytes that
// are not: an ill-formed sequence reads as one U+FFFD character one byte long,
// except a surrogate's three-byte form, which reads as one U+FFFD three bytes
// long (see utf8_from_utf16).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varno::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedCharacter {
  char32_t code_point = 0;   // U+FFFD for an ill-formed sequence
  std::uint32_t length = 0;  // bytes read: 1 to 4; 1 (3 for a surrogate) when ill-formed
  bool well_formed = true;
};

// Decodes the character that starts at `offset` (which must be below text.size()).
DecodedCharacter decode_utf8(std::string_view text, std::size_t offset);

// True when every character of `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// The offset of the first byte that does not start a well-formed character.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes);

// The text with each byte that does not start a well-formed character replaced
// by U+FFFD: how paths and other texts from the system are shown in messages.
std::string lossy_utf8(std::string_view bytes);

// True when the bytes at `offset` are the three-byte form of a surrogate code
// point (ED A0..BF 80..BF): no UTF-8 text holds one.
constexpr bool is_surrogate_form(std::string_view text, std::size_t offset) {
  return offset + 3 <= text.size() && static_cast<unsigned char>(text[offset]) == 0xED &&
         (static_cast<unsigned char>(text[offset + 1]) & 0xE0) == 0xA0 &&
         (static_cast<unsigned char>(text[offset + 2]) & 0xC0) == 0x80;
}
inline constexpr std::size_t kSurrogateFormLength = 3;

// UTF-16 code units as UTF-8. A lone surrogate has no UTF-8 form: it is kept
// as its three-byte surrogate form, so that a reader of the text can tell the
// place of a character it cannot read (the host's own conversion would put a
// U+FFFD there and say nothing).
std::string utf8_from_utf16(std::u16string_view units);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, char32_t code_point);

// True for bytes 0x80 to 0xBF, which never start a character.
constexpr bool is_utf8_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The number of code points of a UTF-8 text: its bytes that start a character.
constexpr std::size_t count_code_points(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) count += !is_utf8_continuation(static_cast<unsigned char>(byte));
  return count;
}

// The Unicode White_Space property.
constexpr bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// The text without the White_Space characters at its start and end.
std::string_view trim_white_space(std::string_view text);

// Counts extended grapheme clusters (Unicode Standard Annex #29) of a text that
// arrives in pieces. Feeding the pieces one after another gives the same total as
// counting their concatenation at once, so a caller can count a growing line
// without going back to its start.
class GraphemeCounter {
 public:
  // Clusters that start within `piece`.
  std::uint64_t feed(std::string_view piece);

 private:
  std::int32_t state_ = 0;      // utf8proc's segmentation state between two characters
  std::int32_t previous_ = -1;  // the last character fed, -1 before the first
};

// The number of extended grapheme clusters of `text`.
std::uint64_t count_grapheme_clusters(std::string_view text);

}  // namespace varno::platform
