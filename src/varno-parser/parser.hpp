#pragma once
// The state of one parse and the token operations the grammar is written in.
// Lookahead and consumption never see whitespace: the lexer keeps it out of the
// token list, and the tape builder writes it back where it belongs.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "varno-lexer/lexed.hpp"
#include "varno-parser/event.hpp"

namespace varno::parser {

using lexer::ParseErrorKind;
using lexer::SyntaxKind;

// A piece the grammar cut out of one lexer token: the parts of a FLOAT used as
// a dotted key.
struct SplitToken {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  SyntaxKind kind = SyntaxKind::BARE_KEY;
};

class Parser;

// A started node. The grammar completes every marker it starts; one dropped
// while still open is an internal failure.
class Marker {
 public:
  Marker(Parser& parser, std::uint32_t event) : parser_(&parser), event_(event) {}
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
  ~Marker() noexcept(false);

  void complete(SyntaxKind kind);

 private:
  Parser* parser_;
  std::uint32_t event_;
  bool open_ = true;
};

class Parser {
 public:
  Parser(std::string_view text, std::span<const lexer::LexedToken> tokens);

  // The kind of the n-th token (from 1) at or after the position; EOF when
  // fewer remain.
  SyntaxKind nth(std::uint32_t n) const {
    const std::uint32_t index = position_ + n - 1;
    return tokens_[index < last_ ? index : last_].kind;
  }
  // The span of that token.
  text::Span nth_span(std::uint32_t n) const {
    const std::uint32_t index = position_ + n - 1;
    return tokens_[index < last_ ? index : last_].span();
  }
  // True when nth(n + 1) is `first`, nth(n + 2) is `second`, and the two touch.
  bool at_joined(std::uint32_t n, SyntaxKind first, SyntaxKind second) const;

  // Consumes the current token with `kind`; "[[" and "]]" cover two tokens.
  void bump(SyntaxKind kind);
  // `bump` with the token's own kind; nothing at EOF.
  void bump_any();
  // `bump` with another kind; nothing at EOF.
  void bump_remap(SyntaxKind kind);
  // `bump` when the current token has `kind` ("[[" and "]]" when joined).
  bool eat(SyntaxKind kind);
  // Writes a piece of the current token, which stays current.
  void bump_split(std::uint32_t start, std::uint32_t end, SyntaxKind kind);
  // Moves past the token that `bump_split` cut; the position then stands on the
  // whitespace after it, if any.
  void skip_split_token();

  // An error at the lexer token at the position.
  void error(ParseErrorKind kind) { error_at(kind, span_at_position()); }
  void error_at(ParseErrorKind kind, text::Span span) { errors_.push_back({span, kind}); }
  // `error`, then consumes the rest of the line into the open node.
  void error_and_skip_line(ParseErrorKind kind);

  Marker start();

  // The span of the lexer token at the position. Before the first token is
  // consumed, and after a split token, the position stands on the whitespace
  // that precedes the current token, if there is any.
  text::Span span_at_position() const;
  // The span of the nearest token before the position that is not whitespace.
  text::Span previous_token_span() const;
  // The current token.
  const lexer::LexedToken& current_token() const { return tokens_[position_]; }
  std::string_view text_of(const lexer::LexedToken& token) const {
    return text_.substr(token.start, token.end - token.start);
  }

  std::uint32_t depth = 0;  // arrays and inline tables being parsed

  std::vector<Event>& events() { return events_; }
  std::vector<SplitToken>& split_tokens() { return split_tokens_; }
  std::vector<lexer::ParseError>& errors() { return errors_; }

 private:
  friend class Marker;

  void push_token_event(SyntaxKind kind, std::uint32_t count);

  std::string_view text_;
  std::span<const lexer::LexedToken> tokens_;  // ends with EOF
  std::uint32_t last_;                         // the index of EOF
  std::uint32_t position_ = 0;                 // the next token to consume
  bool on_whitespace_ = true;                  // see span_at_position
  std::vector<Event> events_;
  std::vector<SplitToken> split_tokens_;
  std::vector<lexer::ParseError> errors_;
};

}  // namespace varno::parser
