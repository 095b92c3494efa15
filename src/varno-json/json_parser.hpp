#pragma once
// Reads one JSON text into a node tree with spans and a line index of the
// text. JSON as RFC 8259 defines it, with three differences: a comma may stand
// before a closing bracket or brace, numbers such as 01.5 or 00e1 (zeros
// ahead of a fraction or exponent) are read, and a repeated key is an error.
// The first error ends the parse; there is no partial tree.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/expected.hpp"
#include "varno-json-lexer/json_syntax_kind.hpp"
#include "varno-json/json_node.hpp"
#include "varno-text/owned_line_index.hpp"

namespace varno::json {

// Containers that may enclose a value: the 129th nested one fails.
inline constexpr std::uint32_t kMaxNestingDepth = 128;

// X(enumerator, message), in order; "{}" are filled by `json_parse_error_message`.
#define VARNO_JSON_PARSE_ERRORS(X)                                     \
  X(UnexpectedToken, "Unexpected token: expected {}, got {}")          \
  X(InvalidValue, "Invalid value")                                     \
  X(NestingTooDeep, "Maximum nesting depth ({}) exceeded")             \
  X(DuplicateKey, "Duplicate key: {}")                                 \
  X(InvalidEscape, "Invalid escape sequence")                          \
  X(InvalidUnicodeEscape, "Invalid Unicode escape sequence")           \
  X(InvalidCodePoint, "Invalid Unicode code point")

enum class JsonParseErrorKind : std::uint8_t {
#define VARNO_JSON_PARSE_ERROR_ENUMERATOR(name, message) name,
  VARNO_JSON_PARSE_ERRORS(VARNO_JSON_PARSE_ERROR_ENUMERATOR)
#undef VARNO_JSON_PARSE_ERROR_ENUMERATOR
};

// Why a parse failed. No kind carries a position.
struct JsonParseError {
  JsonParseErrorKind kind = JsonParseErrorKind::InvalidValue;
  json_lexer::JsonSyntaxKind expected = json_lexer::JsonSyntaxKind::EOF_;  // UnexpectedToken
  json_lexer::JsonSyntaxKind actual = json_lexer::JsonSyntaxKind::EOF_;    // UnexpectedToken
  std::string key;                                                           // DuplicateKey

  std::string message() const;
  friend bool operator==(const JsonParseError&, const JsonParseError&) = default;
};

// The error of reading a JSON text: a parse failure, a plain message, or an
// input/output failure. Its text is the inner text alone.
struct JsonError {
  enum class Kind : std::uint8_t { Parse, Message, Io };

  static JsonError parse(JsonParseError error) { return {Kind::Parse, std::move(error), {}}; }
  static JsonError plain(std::string text) { return {Kind::Message, {}, std::move(text)}; }
  static JsonError io(std::string text) { return {Kind::Io, {}, std::move(text)}; }

  Kind kind = Kind::Parse;
  JsonParseError parse_error;  // Parse
  std::string text;            // Message, Io

  std::string message() const { return kind == Kind::Parse ? parse_error.message() : text; }
  friend bool operator==(const JsonError&, const JsonError&) = default;
};

struct ParsedJson {
  JsonValueNode root;
  text::OwnedLineIndex line_index;  // owns a copy of the text
};

// `text` must be valid UTF-8. A text of 4 GiB or more fails with a message.
platform::Expected<ParsedJson, JsonError> parse_json(std::string_view text);

}  // namespace varno::json
