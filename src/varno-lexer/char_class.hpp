#pragma once
// The character classes of the lexer. Delimiters and word stops are ASCII, so
// scanning for them byte by byte never stops inside a multi-byte character.

#include <array>
#include <cstdint>

namespace varno::lexer {

enum CharClassBit : std::uint8_t {
  kDelimiter = 1,  // NUL, TAB, LF, CR, space, # , . = [ ] { }
  kWordStop = 2,   // the delimiters without "." (numbers and date-times keep their dots)
  kBareKeyAscii = 4,  // ASCII letters and digits, _ - $ { }
  kDigit = 8,
};

inline constexpr std::array<std::uint8_t, 256> kCharClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (const char c : std::string_view("\0\t\n\r #,.=[]{}", 13)) {
    classes[static_cast<unsigned char>(c)] |= kDelimiter | kWordStop;
  }
  classes['.'] &= static_cast<std::uint8_t>(~kWordStop);
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kBareKeyAscii;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kBareKeyAscii;
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kBareKeyAscii | kDigit;
  for (const char c : std::string_view("_-${}")) classes[static_cast<unsigned char>(c)] |= kBareKeyAscii;
  return classes;
}();

constexpr bool has_class(unsigned char byte, CharClassBit bit) { return kCharClasses[byte] & bit; }
constexpr bool is_delimiter(unsigned char byte) { return has_class(byte, kDelimiter); }
constexpr bool is_word_stop(unsigned char byte) { return has_class(byte, kWordStop); }
constexpr bool is_digit(unsigned char byte) { return has_class(byte, kDigit); }

// Bare-key characters beyond ASCII.
constexpr bool is_unicode_bare_key_character(char32_t c) {
  return c == 0xB2 || c == 0xB3 || c == 0xB9 || (c >= 0xBC && c <= 0xBE) ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D || c == 0x203F ||
         c == 0x2040 || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2460 && c <= 0x24FF) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

}  // namespace varno::lexer
