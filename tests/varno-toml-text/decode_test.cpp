#include "varno-toml-text/decode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace varno::toml_text {

// Failure output: view "text", owned "text" or the error's message.
void PrintTo(const DecodedText& decoded, std::ostream* out) {
  if (decoded.has_error()) {
    *out << "error: " << decoded.error();
  } else {
    *out << (decoded.is_view() ? "view " : "owned ") << testing::PrintToString(std::string(decoded.text()));
  }
}

namespace {

using text::TomlVersion;
using E = TomlTextError;

constexpr auto V1_0 = TomlVersion::V1_0_0;
constexpr auto Preview = TomlVersion::V1_1_0_Preview;
constexpr auto V1_1 = TomlVersion::V1_1_0;

DecodedText basic(std::string_view body, TomlVersion version) { return unescape_basic_string(body, version, false); }
DecodedText multi(std::string_view body, TomlVersion version) { return unescape_basic_string(body, version, true); }

struct Case {
  std::string name;
  std::function<DecodedText()> decode;
  DecodedText expected;
};

// Every operation of this module, under each version where it matters, with
// each error kind that a decoder or check produces.
TEST(TomlTextDecode, CasesAcrossVersions) {
  const std::vector<Case> cases = {
      // Bodies without a backslash are checked only and viewed.
      {"plain non-ASCII body", [] { return basic("caf\xC3\xA9 \t", V1_0); }, DecodedText::view("caf\xC3\xA9 \t")},
      {"named escapes", [] { return basic(R"(\b\t\n\f\r\"\\)", V1_0); }, DecodedText::owned("\b\t\n\f\r\"\\")},
      {"\\e under 1.1", [] { return basic(R"(a\eb)", V1_1); }, DecodedText::owned("a\x1B" "b")},
      {"\\e under preview", [] { return basic(R"(\e)", Preview); }, DecodedText::owned("\x1B")},
      {"\\e under 1.0", [] { return basic(R"(\e)", V1_0); }, E::EscapeEBeforeV1_1},
      {"\\x under 1.1", [] { return basic(R"(\x41\xe9)", V1_1); }, DecodedText::owned("A\xC3\xA9")},
      {"\\x under 1.0", [] { return basic(R"(\x41)", V1_0); }, E::EscapeXBeforeV1_1},
      {"\\x with one digit", [] { return basic(R"(\x4)", V1_1); }, E::InvalidUnicodeEscapeSequence},
      {"\\u and \\U", [] { return basic(R"(\u00e9\U0001F600)", V1_0); },
       DecodedText::owned("\xC3\xA9\xF0\x9F\x98\x80")},
      {"\\u surrogate", [] { return basic(R"(\uD800)", V1_0); }, E::InvalidUnicodeCodePoint},
      {"\\U above U+10FFFF", [] { return basic(R"(\U00110000)", V1_1); }, E::InvalidUnicodeCodePoint},
      {"\\u with three digits at the end", [] { return basic(R"(\u004)", V1_0); }, E::InvalidUnicodeEscapeSequence},
      {"\\u with a sign", [] { return basic(R"(\u+041)", V1_0); }, E::InvalidUnicodeEscapeSequence},
      {"unknown escape", [] { return basic(R"(\q)", V1_1); }, E::InvalidEscapeSequence},
      {"trailing backslash", [] { return basic(R"(abc\)", V1_0); }, E::TrailingBackslash},
      {"line-ending backslash", [] { return multi("a\\   \n  \n\t b", V1_0); }, DecodedText::owned("ab")},
      {"line-ending backslash at the end", [] { return multi("a\\ \r\n", V1_0); }, DecodedText::owned("a")},
      {"backslash and blanks without LF", [] { return multi("a\\   b", V1_0); }, E::InvalidWhitespaceEscapeSequence},
      {"backslash and U+3000 without LF", [] { return basic("a\\\xE3\x80\x80" "b", V1_0); },
       E::InvalidWhitespaceEscapeSequence},
      {"multi-line CR LF kept", [] { return multi("a\r\nb\\t", V1_0); }, DecodedText::owned("a\r\nb\t")},
      {"multi-line lone CR", [] { return multi("a\rb", V1_0); }, E::InvalidLineBreak},
      {"multi-line lone CR with escapes", [] { return multi("\\t\rb", V1_0); }, E::InvalidLineBreak},
      {"single-line CR", [] { return basic("a\rb", V1_0); }, E::InvalidControlCharacter},
      {"single-line LF with escapes", [] { return basic("\\ta\nb", V1_0); }, E::InvalidControlCharacter},
      {"DEL", [] { return basic("a\x7F", V1_1); }, E::InvalidControlCharacter},
      {"NUL among escapes", [] { return basic(std::string_view("\\t\0", 3), V1_1); }, E::InvalidControlCharacter},

      // Whole tokens.
      {"multi-line token keeps the second LF", [] { return unescape_multi_line_basic_string("\"\"\"\n\nab\"\"\"", V1_0); },
       DecodedText::view("\nab")},
      {"multi-line token drops CR LF", [] { return unescape_multi_line_basic_string("\"\"\"\r\nab\\n\"\"\"", V1_0); },
       DecodedText::owned("ab\n")},
      {"literal string", [] { return check_literal_string("'a\\tb\t'"); }, DecodedText::view("a\\tb\t")},
      {"literal string with a control", [] { return check_literal_string("'a\x01'"); }, E::InvalidControlCharacter},
      {"multi-line literal string", [] { return check_multi_line_literal_string("'''\nx\r\ny'''"); },
       DecodedText::view("x\r\ny")},
      {"multi-line literal lone CR", [] { return check_multi_line_literal_string("'''a\r'''"); }, E::InvalidLineBreak},
      {"string chars, empty", [] { return check_string_chars("", false); }, DecodedText::view("")},

      // Bare keys.
      {"bare key", [] { return check_bare_key("a.b-c_D9", V1_0); }, DecodedText::view("a.b-c_D9")},
      {"non-ASCII bare key under 1.1", [] { return check_bare_key("cl\xC3\xA9", V1_1); }, DecodedText::view("cl\xC3\xA9")},
      {"non-ASCII bare key under preview", [] { return check_bare_key("\xC3\x97", Preview); }, DecodedText::view("\xC3\x97")},
      {"non-ASCII bare key under 1.0", [] { return check_bare_key("cl\xC3\xA9", V1_0); }, E::UnicodeKeyBeforeV1_1},
      {"bare key with plus under 1.1", [] { return check_bare_key("a+b", V1_1); }, E::BareKeyContainsPlus},
      {"bare key with plus under 1.0", [] { return check_bare_key("+", V1_0); }, E::BareKeyContainsPlus},
      {"bare key with $ under 1.1", [] { return check_bare_key("${a}", V1_1); }, E::UnicodeKeyBeforeV1_1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.decode(), c.expected);
  }
}

TEST(TomlTextDecode, ViewsPointIntoTheInput) {
  const std::string body = "no escapes here";
  const DecodedText decoded = unescape_basic_string(body, V1_0, false);
  ASSERT_TRUE(decoded.is_view());
  EXPECT_EQ(decoded.text().data(), body.data());
}

TEST(TomlTextError, MessagesByKind) {
  const std::vector<std::pair<TomlTextError, std::string_view>> messages = {
      {E::InvalidEscapeSequence, "invalid escape sequence"},
      {E::InvalidUnicodeEscapeSequence, "invalid Unicode escape sequence"},
      {E::InvalidUnicodeCodePoint, "invalid Unicode code point"},
      {E::InvalidNewline, "invalid newline character in input"},
      {E::InvalidWhitespaceEscapeSequence, "invalid whitespace escape sequence"},
      {E::InvalidLineBreak, "LineBreak allows only LF or CRLF"},
      {E::InvalidControlCharacter, "invalid control character in input"},
      {E::BareKeyContainsPlus, "bare key contains '+' character"},
      {E::TrailingBackslash, "trailing backslash in input"},
      {E::EscapeEBeforeV1_1, "\\e is allowed in TOML v1.1.0 or later"},
      {E::EscapeXBeforeV1_1, "\\xXX is allowed in TOML v1.1.0 or later"},
      {E::UnicodeKeyBeforeV1_1, "unicode key is allowed in TOML v1.1.0 or later"},
  };
  ASSERT_EQ(messages.size(), kTomlTextErrorCount);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(messages[i].first), i);
    EXPECT_EQ(toml_text_error_message(messages[i].first), messages[i].second);
  }
}

}  // namespace
}  // namespace varno::toml_text
