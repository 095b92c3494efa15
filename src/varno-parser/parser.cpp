#include "varno-parser/parser.hpp"

#include <exception>

#include "platform/internal_error.hpp"

namespace varno::parser {

Marker::~Marker() noexcept(false) {
  if (open_ && std::uncaught_exceptions() == 0) {
    platform::internal_failure("Marker must be either completed or abandoned");
  }
}

void Marker::complete(SyntaxKind kind) {
  parser_->events_[event_].set_kind(kind);
  parser_->events_.push_back(Event::finish());
  open_ = false;
}

Parser::Parser(std::string_view text, std::span<const lexer::LexedToken> tokens)
    : text_(text), tokens_(tokens), last_(static_cast<std::uint32_t>(tokens.size() - 1)) {
  events_.reserve(tokens.size() * 2);
}

bool Parser::at_joined(std::uint32_t n, SyntaxKind first, SyntaxKind second) const {
  if (nth(n + 1) != first || nth(n + 2) != second) return false;
  const std::uint32_t index = position_ + n;
  return tokens_[index].end == tokens_[index + 1].start;
}

void Parser::push_token_event(SyntaxKind kind, std::uint32_t count) {
  if (position_ + count > last_) platform::internal_failure("bump past the end of the tokens");
  events_.push_back(Event::token(kind, position_, count));
  position_ += count;
  on_whitespace_ = false;
}

void Parser::bump(SyntaxKind kind) {
  const bool joined =
      kind == SyntaxKind::DOUBLE_BRACKET_START || kind == SyntaxKind::DOUBLE_BRACKET_END;
  push_token_event(kind, joined ? 2 : 1);
}

void Parser::bump_any() {
  if (position_ < last_) push_token_event(tokens_[position_].kind, 1);
}

void Parser::bump_remap(SyntaxKind kind) {
  if (position_ < last_) push_token_event(kind, 1);
}

bool Parser::eat(SyntaxKind kind) {
  bool at = false;
  if (kind == SyntaxKind::DOUBLE_BRACKET_START) {
    at = at_joined(0, SyntaxKind::BRACKET_START, SyntaxKind::BRACKET_START);
  } else if (kind == SyntaxKind::DOUBLE_BRACKET_END) {
    at = at_joined(0, SyntaxKind::BRACKET_END, SyntaxKind::BRACKET_END);
  } else {
    at = nth(1) == kind;
  }
  if (at) bump(kind);
  return at;
}

void Parser::bump_split(std::uint32_t start, std::uint32_t end, SyntaxKind kind) {
  events_.push_back(Event::split_piece(kind, static_cast<std::uint32_t>(split_tokens_.size())));
  split_tokens_.push_back({start, end, kind});
}

void Parser::skip_split_token() {
  ++position_;
  on_whitespace_ = true;
}

void Parser::error_and_skip_line(ParseErrorKind kind) {
  error(kind);
  while (nth(1) != SyntaxKind::EOF_ && nth(1) != SyntaxKind::LINE_BREAK) bump_any();
}

Marker Parser::start() {
  events_.push_back(Event::start());
  return Marker(*this, static_cast<std::uint32_t>(events_.size() - 1));
}

text::Span Parser::span_at_position() const {
  const lexer::LexedToken& token = tokens_[position_];
  if (on_whitespace_) {
    const std::uint32_t gap_start = position_ == 0 ? 0 : tokens_[position_ - 1].end;
    if (gap_start < token.start) return {gap_start, token.start};
  }
  return token.span();
}

text::Span Parser::previous_token_span() const {
  return tokens_[position_ == 0 ? 0 : position_ - 1].span();
}

}  // namespace varno::parser
