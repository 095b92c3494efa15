/*
 * Matches double brackets, recovers from errors and locates error spans, all from `position_`.
 * That index counts tokens without whitespace, so gaps show only in token offsets.
 */
#include "varno-parser/parser.hpp"

#include <exception>

#include "platform/internal_error.hpp"

namespace varno::parser {

// Not while an internal failure is already unwinding the grammar.
void Marker::dropped_open() {
  if (std::uncaught_exceptions() == 0) {
    platform::internal_failure("Marker must be either completed or abandoned");
  }
}

Parser::Parser(std::string_view text, lexer::TextStart start)
    : text_(text), window_(text, start), builder_(text, window_) {
  // `current_kind_` has no initializer; it must be set here before `nth(1)` reads it.
  window_.follow(&position_);
  current_kind_ = window_.settle(0);
}

bool Parser::at_joined(std::uint32_t n, SyntaxKind first, SyntaxKind second) const {
  if (nth(n + 1) != first || nth(n + 2) != second) return false;
  // `nth` counts from 1, so `nth(n + 1)` is this index. "[ [" fails: the first ends at 1, the
  // second starts at 2.
  const std::uint32_t index = position_ + n;
  return window_.at(index).end == window_.at(index + 1).start;
}

bool Parser::eat_joined(SyntaxKind kind) {
  const SyntaxKind half =
      kind == SyntaxKind::DOUBLE_BRACKET_START ? SyntaxKind::BRACKET_START : SyntaxKind::BRACKET_END;
  if (!at_joined(0, half, half)) return false;
  consume(kind, 2);
  return true;
}

void Parser::error_and_skip_line(ParseErrorKind kind) {
  // Raised before skipping, while the position still marks the offending token; the line break
  // stays unconsumed.
  error(kind);
  while (current_kind_ != SyntaxKind::EOF_ && current_kind_ != SyntaxKind::LINE_BREAK) bump_any();
}

text::Span Parser::span_at_position() const {
  const lexer::LexedToken token = window_.at(position_);
  if (on_whitespace_) {
    // With the previous token ending at 3 and this one starting at 5, the span is 3 to 5; touching
    // tokens fall through.
    const std::uint32_t gap_start = position_ == 0 ? 0 : window_.at(position_ - 1).end;
    if (gap_start < token.start) return {gap_start, token.start};
  }
  return token.span();
}

}  // namespace varno::parser
