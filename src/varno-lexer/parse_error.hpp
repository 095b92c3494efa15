/*
 * Defines the error kinds from a single macro list, from which both the enumeration here and the
 * table of texts in the source file are expanded. Because both follow the order of that list, the
 * number of a kind is also its index in the table, and a row added or moved changes the two
 * together. A ParseError pairs a kind with its place in the text and holds no text itself; code
 * and message are looked up from the kind when needed.
 */
#pragma once
// Parse errors: every syntax problem the lexer or the grammar finds is one byte
// span and one of 22 kinds, each with a fixed kebab-case code and message.

#include <cstdint>
#include <ostream>
#include <string_view>

#include "varno-text/span.hpp"

namespace varno::lexer {

// X(enumerator, code, message), in numbering order from 0.
#define VARNO_PARSE_ERROR_KINDS(X)                                                          \
  X(InvalidKey, "invalid-key", "invalid key")                                               \
  X(InvalidBasicString, "invalid-basic-string", "invalid basic string")                     \
  X(InvalidLiteralString, "invalid-literal-string", "invalid literal string")               \
  X(InvalidMultilineBasicString, "invalid-multiline-basic-string",                          \
    "invalid multi-line basic strings")                                                     \
  X(InvalidMultilineLiteralString, "invalid-multiline-literal-string",                      \
    "invalid multi-line literal strings")                                                   \
  X(InvalidNumber, "invalid-number", "invalid number")                                      \
  X(InvalidOffsetDateTime, "invalid-offset-date-time", "invalid offset date-time")          \
  X(InvalidLocalDateTime, "invalid-local-date-time", "invalid local date-time")             \
  X(InvalidLocalDate, "invalid-local-date", "invalid local date")                           \
  X(InvalidLocalTime, "invalid-local-time", "invalid local time")                           \
  X(InvalidLineBreak, "invalid-line-break", "invalid line break")                           \
  X(InvalidToken, "invalid-token", "invalid token")                                         \
  X(UnknownLine, "unknown-line", "unknown line")                                            \
  X(ExpectedKey, "expected-key", "expected key")                                            \
  X(ExpectedValue, "expected-value", "expected value")                                      \
  X(ExpectedEqual, "expected-equal", "expected '='")                                        \
  X(ExpectedBracketEnd, "expected-bracket-end", "expected ']'")                             \
  X(ExpectedDoubleBracketEnd, "expected-double-bracket-end", "expected ']]'")               \
  X(ExpectedBraceEnd, "expected-brace-end", "expected '}'")                                 \
  X(ExpectedLineBreak, "expected-line-break", "expected line break")                        \
  X(ForbiddenKeysLastPeriod, "forbidden-keys-last-period", "forbidden last period in keys") \
  X(RecursionLimitExceeded, "recursion-limit-exceeded", "maximum nesting depth exceeded")

// No enumerator has an explicit value, so numbers follow list order: InvalidKey is 0 and
// RecursionLimitExceeded is 21. Inserting a row renumbers every kind after it.
enum class ParseErrorKind : std::uint16_t {
// Keeps the name and drops the two strings; the comma left after the last name is allowed in an
// enumeration.
#define VARNO_PARSE_ERROR_ENUMERATOR(name, code, message) name,
  VARNO_PARSE_ERROR_KINDS(VARNO_PARSE_ERROR_ENUMERATOR)
#undef VARNO_PARSE_ERROR_ENUMERATOR
};

// Derived from the last enumerator, 21 + 1 = 22, so it holds only while RecursionLimitExceeded
// stays last. A row appended after it would leave the count at 22 and give the table of texts one
// initializer too many, which does not compile.
inline constexpr std::uint16_t kParseErrorKindCount =
    static_cast<std::uint16_t>(ParseErrorKind::RecursionLimitExceeded) + 1;
// A row inserted before the last one makes the count 23 and stops the build here until the number
// is updated.
static_assert(kParseErrorKindCount == 22);

// The kebab-case code, "invalid-key".
std::string_view parse_error_code(ParseErrorKind kind);
// The message, "invalid key"; also the kind's display form.
std::string_view parse_error_message(ParseErrorKind kind);

// Writes the message, whereas the operator for a whole ParseError writes the code.
std::ostream& operator<<(std::ostream& out, ParseErrorKind kind);

// An aggregate, so it can be built with braces in the order span, kind.
struct ParseError {
  text::Span span;
  ParseErrorKind kind;

  // Two errors are equal when both span and kind are; the same kind at another place is a
  // different error.
  friend bool operator==(const ParseError&, const ParseError&) = default;
};

// Debug form: ParseError { span: Span { start: 3, end: 4 }, kind: invalid-key }
std::ostream& operator<<(std::ostream& out, const ParseError& error);

}  // namespace varno::lexer
