#pragma once
// What the lexer hands to the parser.

#include <cstdint>
#include <vector>

#include "varno-lexer/parse_error.hpp"
#include "varno-lexer/syntax_kind.hpp"
#include "varno-text/span.hpp"

namespace varno::lexer {

struct LexedToken {
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // one past the last byte
  SyntaxKind kind = SyntaxKind::EOF_;
  // A basic string holding a backslash, whose value must be decoded.
  bool has_backslash = false;

  text::Span span() const { return {start, end}; }
};
static_assert(sizeof(LexedToken) == 12);

struct LexError {
  // The span of the INVALID_TOKEN emitted alongside; for a lone surrogate
  // inside a string or comment token, the surrogate's three bytes.
  text::Span span;
  ParseErrorKind kind;
};

// The tokens of one text. Runs of spaces and tabs are not stored: the tokens
// tile the text except for gaps, and every gap (before the first token, between
// two tokens) is exactly one WHITESPACE token, because the lexer joins adjacent
// spaces and tabs into one run. Storing only the other tokens keeps the list
// short and lets the parser look ahead without skipping.
struct Lexed {
  // In source order; the last is the only EOF, empty, at the end of the text.
  std::vector<LexedToken> tokens;
  std::vector<LexError> errors;  // in source order
  // Where each line begins: 0 first, then the offset just past each LF read,
  // wherever it occurs (multi-line strings and invalid text included).
  std::vector<std::uint32_t> line_starts;
  bool has_crlf = false;               // a CR LF pair was read as a LINE_BREAK
};

}  // namespace varno::lexer
