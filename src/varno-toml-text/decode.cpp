#include "varno-toml-text/decode.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/internal_error.hpp"
#include "platform/unicode.hpp"

namespace varno::toml_text {
namespace {

using text::TomlVersion;

// One character of a UTF-8 text: its code point and its length in bytes. A byte
// that starts no valid sequence reads as a one-byte character that is neither
// white space nor a control character, so it is copied as it stands.
struct Utf8Char {
  char32_t code_point;
  std::size_t length;
};

Utf8Char read_char(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
  char32_t code_point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
    code_point = (code_point << 6) | (next & 0x3F);
  }
  return {code_point, length};
}

// The white space that may follow a line-ending backslash before its line break.
bool is_escape_white_space(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x0085: case 0x00A0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly `count` hexadecimal digits at `at`, or nothing when fewer remain or
// one of them is no digit (a sign included).
bool read_hex(std::string_view body, std::size_t at, std::size_t count, char32_t& code_point) {
  if (at + count > body.size()) return false;
  code_point = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int digit = hex_value(body[at + i]);
    if (digit < 0) return false;
    code_point = (code_point << 4) | static_cast<char32_t>(digit);
  }
  return true;
}

bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Drops the delimiters of a multi-line token and the newline right after the
// opening ones.
std::string_view multi_line_body(std::string_view token) {
  if (token.size() < 6) {
    platform::internal_failure("multi-line string token is shorter than its delimiters");
  }
  std::string_view body = token.substr(3, token.size() - 6);
  if (body.starts_with('\n')) {
    body.remove_prefix(1);
  } else if (body.starts_with("\r\n")) {
    body.remove_prefix(2);
  }
  return body;
}

// Whether one of the eight bytes of `word` is below 0x20 or is 0x7F. Tabs
// and line breaks are among them, so a word that answers yes is looked at byte
// by byte.
bool may_hold_control(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t below_space = (word - 0x20 * kOnes) & ~word & kHigh;
  const std::uint64_t del = word ^ (0x7F * kOnes);
  const std::uint64_t is_del = (del - kOnes) & ~del & kHigh;
  return (below_space | is_del) != 0;
}

}  // namespace

DecodedText check_string_chars(std::string_view text, bool multi_line) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Most text holds no control byte: eight such bytes are passed at once.
    if (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!may_hold_control(word)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c >= 0x20 && c != 0x7F) || c == '\t' || (multi_line && c == '\n')) {
      ++i;
      continue;
    }
    if (multi_line && c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        i += 2;
        continue;
      }
      return TomlTextError::InvalidLineBreak;
    }
    return TomlTextError::InvalidControlCharacter;
  }
  return DecodedText::view(text);
}

DecodedText unescape_basic_string(std::string_view body, TomlVersion version, bool multi_line) {
  if (body.find('\\') == std::string_view::npos) return check_string_chars(body, multi_line);

  std::string out;
  out.reserve(body.size());  // a decoded text is never longer than its body
  std::size_t i = 0;
  while (i < body.size()) {
    const auto c = static_cast<unsigned char>(body[i]);
    if (c != '\\') {
      if ((c >= 0x20 && c != 0x7F) || c == '\t' || (multi_line && c == '\n')) {
        out += static_cast<char>(c);
        ++i;
      } else if (multi_line && c == '\r') {
        if (i + 1 >= body.size() || body[i + 1] != '\n') return TomlTextError::InvalidLineBreak;
        out += "\r\n";
        i += 2;
      } else {
        return TomlTextError::InvalidControlCharacter;
      }
      continue;
    }

    if (i + 1 == body.size()) return TomlTextError::TrailingBackslash;
    const char escape = body[i + 1];
    char32_t code_point = 0;
    switch (escape) {
      case 'b': out += '\b'; i += 2; continue;
      case 't': out += '\t'; i += 2; continue;
      case 'n': out += '\n'; i += 2; continue;
      case 'f': out += '\f'; i += 2; continue;
      case 'r': out += '\r'; i += 2; continue;
      case '"': out += '"'; i += 2; continue;
      case '\\': out += '\\'; i += 2; continue;
      case 'e':
        if (text::is_v1_0_0(version)) return TomlTextError::EscapeEBeforeV1_1;
        out += '\x1B';
        i += 2;
        continue;
      case 'x':
        if (text::is_v1_0_0(version)) return TomlTextError::EscapeXBeforeV1_1;
        if (!read_hex(body, i + 2, 2, code_point)) return TomlTextError::InvalidUnicodeEscapeSequence;
        platform::append_utf8(out, code_point);
        i += 4;
        continue;
      case 'u':
      case 'U': {
        const std::size_t digits = escape == 'u' ? 4 : 8;
        if (!read_hex(body, i + 2, digits, code_point)) return TomlTextError::InvalidUnicodeEscapeSequence;
        if (!is_scalar_value(code_point)) return TomlTextError::InvalidUnicodeCodePoint;
        platform::append_utf8(out, code_point);
        i += 2 + digits;
        continue;
      }
      default:
        break;
    }

    // A line-ending backslash: white space up to the next other character is
    // dropped, provided that it holds a line break.
    std::size_t next = i + 1;
    bool saw_line_feed = false;
    while (next < body.size()) {
      const Utf8Char ch = read_char(body, next);
      if (!is_escape_white_space(ch.code_point)) break;
      saw_line_feed = saw_line_feed || ch.code_point == U'\n';
      next += ch.length;
    }
    if (next == i + 1) return TomlTextError::InvalidEscapeSequence;
    if (!saw_line_feed) return TomlTextError::InvalidWhitespaceEscapeSequence;
    i = next;
  }
  return DecodedText::owned(std::move(out));
}

DecodedText unescape_multi_line_basic_string(std::string_view token, TomlVersion version) {
  return unescape_basic_string(multi_line_body(token), version, true);
}

DecodedText check_literal_string(std::string_view token) {
  if (token.size() < 2) platform::internal_failure("literal string token is shorter than its quotes");
  return check_string_chars(token.substr(1, token.size() - 2), false);
}

DecodedText check_multi_line_literal_string(std::string_view token) {
  return check_string_chars(multi_line_body(token), true);
}

namespace {

// What a byte of a bare key is: a character every version takes, "+", another
// ASCII character, or part of a non-ASCII character (taken from v1.1.0 on).
enum class BareKeyByte : std::uint8_t { Plain, Plus, OtherAscii, NonAscii };

constexpr std::array<BareKeyByte, 256> kBareKeyBytes = [] {
  std::array<BareKeyByte, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    bytes[c] = plain ? BareKeyByte::Plain
               : c == '+' ? BareKeyByte::Plus
               : c < 0x80 ? BareKeyByte::OtherAscii
                          : BareKeyByte::NonAscii;
  }
  return bytes;
}();

}  // namespace

DecodedText check_bare_key(std::string_view text, TomlVersion version) {
  // Most keys hold only bytes every version takes: found without a branch
  // per byte, they are their own text.
  bool plain = true;
  for (const char ch : text) plain &= kBareKeyBytes[static_cast<unsigned char>(ch)] == BareKeyByte::Plain;
  if (plain) return DecodedText::view(text);
  for (const char ch : text) {
    switch (kBareKeyBytes[static_cast<unsigned char>(ch)]) {
      case BareKeyByte::Plain: continue;
      case BareKeyByte::Plus: return TomlTextError::BareKeyContainsPlus;
      case BareKeyByte::OtherAscii: return TomlTextError::UnicodeKeyBeforeV1_1;
      case BareKeyByte::NonAscii:
        if (text::is_v1_0_0(version)) return TomlTextError::UnicodeKeyBeforeV1_1;
        continue;
    }
  }
  return DecodedText::view(text);
}

}  // namespace varno::toml_text
