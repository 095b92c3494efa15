#pragma once
// Why a string or key text could not be decoded or checked. The caller decides
// how to report it; the document tree shows it as "invalid string: {}".

#include <cstdint>
#include <ostream>
#include <string_view>

namespace varno::toml_text {

enum class TomlTextError : std::uint8_t {
  InvalidEscapeSequence = 0,
  InvalidUnicodeEscapeSequence = 1,
  InvalidUnicodeCodePoint = 2,
  InvalidNewline = 3,  // kept for its message; no decoder here produces it
  InvalidWhitespaceEscapeSequence = 4,
  InvalidLineBreak = 5,
  InvalidControlCharacter = 6,
  BareKeyContainsPlus = 7,
  TrailingBackslash = 8,
  EscapeEBeforeV1_1 = 9,
  EscapeXBeforeV1_1 = 10,
  UnicodeKeyBeforeV1_1 = 11,
};

inline constexpr std::size_t kTomlTextErrorCount = 12;

// The fixed message of each kind, e.g. "invalid escape sequence".
std::string_view toml_text_error_message(TomlTextError error);

std::ostream& operator<<(std::ostream& out, TomlTextError error);

}  // namespace varno::toml_text
