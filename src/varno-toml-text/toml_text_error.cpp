/*
 * Gives each string or key error its fixed message, which is also its printed form.
 */
#include "varno-toml-text/toml_text_error.hpp"

#include <array>

namespace varno::toml_text {
namespace {

// Indexed by the enum's value, so the order must follow TomlTextError: TrailingBackslash = 8 picks
// the ninth entry. One message too many does not compile, but one too few leaves an empty text at
// the end.
constexpr std::array<std::string_view, kTomlTextErrorCount> kMessages{
    "invalid escape sequence",
    "invalid Unicode escape sequence",
    "invalid Unicode code point",
    "invalid newline character in input",
    "invalid whitespace escape sequence",
    "LineBreak allows only LF or CRLF",
    "invalid control character in input",
    "bare key contains '+' character",
    "trailing backslash in input",
    "\\e is allowed in TOML v1.1.0 or later",
    "\\xXX is allowed in TOML v1.1.0 or later",
    "unicode key is allowed in TOML v1.1.0 or later",
};

}  // namespace

std::string_view toml_text_error_message(TomlTextError error) {
  return kMessages[static_cast<std::size_t>(error)];
}

std::ostream& operator<<(std::ostream& out, TomlTextError error) {
  return out << toml_text_error_message(error);
}

}  // namespace varno::toml_text
