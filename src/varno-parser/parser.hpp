#pragma once
// The state of one parse and the token operations the grammar is written in.
// Lookahead and consumption never see whitespace: the lexer keeps it out of the
// token list, and the tape builder writes it back where it belongs. Each node
// start, token and node finish goes to the builder as it happens.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "varno-lexer/lexed.hpp"
#include "varno-parser/builder.hpp"
#include "varno-parser/token_window.hpp"

namespace varno::parser {

using lexer::ParseErrorKind;
using lexer::SyntaxKind;

class Parser;

// A started node. The grammar completes every marker it starts; one dropped
// while still open is an internal failure.
class Marker {
 public:
  Marker(Parser& parser, std::uint32_t entry) : parser_(&parser), entry_(entry) {}
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
  ~Marker() noexcept(false) {
    if (open_) dropped_open();
  }

  void complete(SyntaxKind kind);
  // The node's tape entry.
  std::uint32_t entry() const { return entry_; }

 private:
  void dropped_open();

  Parser* parser_;
  std::uint32_t entry_;  // the node's tape entry
  bool open_ = true;
};

class Parser {
 public:
  Parser(std::string_view text, lexer::TextStart start);

  // The kind of the n-th token (from 1) at or after the position; EOF when
  // fewer remain.
  // nth(1) is read off a copy kept as the position moves; after a count of
  // trivia ahead, which is mostly 0, the grammar asks for exactly that one.
  [[gnu::always_inline]] SyntaxKind nth(std::uint32_t n) const {
    if (n == 1) return current_kind_;
    if (n <= TokenWindow::kNear) return window_.kind_ahead(n - 1);
    return window_.kind_at(position_ + n - 1);
  }
  // nth(1), the question the grammar asks most.
  [[gnu::always_inline]] SyntaxKind current() const { return current_kind_; }
  // The span of that token.
  text::Span nth_span(std::uint32_t n) const { return token_at(n).span(); }
  // True when nth(n + 1) is `first`, nth(n + 2) is `second`, and the two touch.
  bool at_joined(std::uint32_t n, SyntaxKind first, SyntaxKind second) const;

  // Consumes the current token with `kind`; "[[" and "]]" cover two tokens.
  void bump(SyntaxKind kind) {
    const bool joined =
        kind == SyntaxKind::DOUBLE_BRACKET_START || kind == SyntaxKind::DOUBLE_BRACKET_END;
    consume(kind, joined ? 2 : 1);
  }
  // `bump` with the token's own kind; nothing at EOF.
  void bump_any() {
    const SyntaxKind kind = current_kind_;
    if (kind != SyntaxKind::EOF_) consume(kind, 1);
  }
  // The current token, not EOF, as a node of `node_kind` holding it alone as
  // `token_kind`; the same tape as start, bump and complete.
  [[gnu::noinline]] void bump_leaf(SyntaxKind node_kind, SyntaxKind token_kind) {
    builder_.leaf(node_kind, token_kind, position_);
    advance(1);
  }
  // `bump_leaf` with `kind` for the node and its token, then `bump` of the
  // next token as `next_kind`, in one step.
  [[gnu::noinline]] void bump_leaf_then(SyntaxKind kind, SyntaxKind next_kind) {
    builder_.leaf_then<false>(kind, next_kind, position_);
    advance(2);
  }
  // `bump_leaf` with `kind`, then `bump_leaf` of the next token with
  // `next_kind`, in one step.
  [[gnu::noinline]] void bump_leaf_then_leaf(SyntaxKind kind, SyntaxKind next_kind) {
    builder_.leaf_then<true>(kind, next_kind, position_);
    advance(2);
  }
  // `bump_leaf` inside a node of `outer_kind` that holds the leaf alone.
  [[gnu::noinline]] void bump_leaf_in(SyntaxKind outer_kind, SyntaxKind node_kind, SyntaxKind token_kind) {
    builder_.leaf_in(outer_kind, node_kind, token_kind, position_);
    advance(1);
  }
  // `bump_leaf_in` with `key_kind` for the node and its token, then `bump` of
  // the next token as `next_kind`.
  [[gnu::noinline]] void bump_leaf_in_then(SyntaxKind outer_kind, SyntaxKind key_kind, SyntaxKind next_kind) {
    builder_.leaf_in_then(outer_kind, key_kind, key_kind, next_kind, position_);
    advance(2);
  }
  // The current line break and the scalar token after it, of `kind`, as a
  // node of that kind holding both; the same tape as start, two bumps and
  // complete.
  [[gnu::noinline]] void bump_leaf_after_break(SyntaxKind kind) {
    builder_.leaf_after_break(kind, position_);
    advance(2);
  }
  // `bump_leaf_after_break` with `kind`, then `bump_leaf` of the next token
  // with `next_kind`, in one step.
  [[gnu::noinline]] void bump_leaf_after_break_then_leaf(SyntaxKind kind, SyntaxKind next_kind) {
    builder_.leaf_after_break(kind, position_);
    builder_.leaf(next_kind, next_kind, position_ + 2);
    advance(3);
  }
  // A key/value in one step: the current line break when `after_break`, then
  // a one-part key as `key_kind`, "=" and a scalar of `value_kind`, the same
  // tape as start_with_current (or start), bump_leaf_in_then, bump_leaf and
  // the KEY_VALUE node's complete.
  template <bool after_break>
  [[gnu::noinline]] void plain_key_value(SyntaxKind key_kind, SyntaxKind value_kind) {
    builder_.key_value_line<after_break>(position_, key_kind, value_kind);
    advance(after_break ? 4 : 3);
  }
  // `start`, then `bump_any` of the current token, which is not EOF.
  [[gnu::always_inline]] Marker start_with_current() { return Marker(*this, start_node_with_current()); }

  // `bump` when the current token has `kind` ("[[" and "]]" when joined).
  bool eat(SyntaxKind kind) {
    if (kind == SyntaxKind::DOUBLE_BRACKET_START || kind == SyntaxKind::DOUBLE_BRACKET_END) {
      return eat_joined(kind);
    }
    if (current_kind_ != kind) return false;
    consume(kind, 1);
    return true;
  }
  // Writes a piece of the current token, which stays current.
  void bump_split(std::uint32_t start, std::uint32_t end, SyntaxKind kind) {
    builder_.split_piece(kind, start, end);
  }
  // Moves past the token that `bump_split` cut; the position then stands on the
  // whitespace after it, if any.
  void skip_split_token() {
    ++position_;
    current_kind_ = window_.step(1);
    on_whitespace_ = true;
  }

  // An error at the lexer token at the position.
  void error(ParseErrorKind kind) { error_at(kind, span_at_position()); }
  void error_at(ParseErrorKind kind, text::Span span) { errors_.push_back({span, kind}); }
  // `error`, then consumes the rest of the line into the open node.
  void error_and_skip_line(ParseErrorKind kind);

  // Inlined: called on its own it saved and restored six registers for a
  // few stores, more than the larger frames of the rules that call it cost.
  [[gnu::always_inline]] Marker start() { return Marker(*this, builder_.start_node()); }

  // The span of the lexer token at the position. Before the first token is
  // consumed, and after a split token, the position stands on the whitespace
  // that precedes the current token, if there is any.
  text::Span span_at_position() const;
  // The span of the nearest token before the position that is not whitespace.
  text::Span previous_token_span() const { return window_.at(position_ == 0 ? 0 : position_ - 1).span(); }
  // The current token and its index.
  lexer::LexedToken current_token() const { return window_.at(position_); }
  std::uint32_t position() const { return position_; }
  std::string_view text_of(const lexer::LexedToken& token) const {
    return text_.substr(token.start, token.end - token.start);
  }

  std::uint32_t depth = 0;  // arrays and inline tables being parsed

  // The grammar's errors, in the order raised.
  std::vector<lexer::ParseError>& errors() { return errors_; }
  // After the root finished: the tape.
  SyntaxTape finish(text::LineIndex line_index) { return builder_.finish(std::move(line_index)); }
  // The entries noted while the tape is written; taken once it is finished.
  TapeMarks& marks() { return builder_.marks(); }
  // Notes the KEYS node just started by `node`.
  void note_keys(const Marker& node) { builder_.note_keys(node.entry()); }
  // Notes the container just started by `node`.
  void note_container(const Marker& node) { builder_.note_container(node.entry()); }
  // The tokens; once EOF is lexed, its lexer holds what it found on the way.
  TokenWindow& window() { return window_; }

 private:
  friend class Marker;

  lexer::LexedToken token_at(std::uint32_t n) const { return window_.at(position_ + n - 1); }

  bool eat_joined(SyntaxKind kind);

  // The other builder steps are kept out of line (here and `complete`):
  // inlined into every grammar rule, they would swell the frames of the rules
  // that recurse for nested values.
  [[gnu::noinline]] void consume(SyntaxKind kind, std::uint32_t count) {
    builder_.token(kind, position_, count);
    advance(count);
  }
  [[gnu::noinline]] std::uint32_t start_node_with_current() {
    const std::uint32_t entry = builder_.start_node_with(position_);
    advance(1);
    return entry;
  }
  // Past `count` tokens the builder has just written.
  void advance(std::uint32_t count) {
    position_ += count;
    current_kind_ = window_.step(count);
    on_whitespace_ = false;
  }

  std::string_view text_;
  // The tokens, named by index; EOF at the end. Held here, not behind a
  // reference: the grammar's every look ahead reads through it. Looking
  // ahead lexes, which the const questions may do.
  mutable TokenWindow window_;
  std::uint32_t position_ = 0;  // the next token to consume
  SyntaxKind current_kind_;     // the kind of the token at position_
  bool on_whitespace_ = true;                  // see span_at_position
  TapeBuilder builder_;
  std::vector<lexer::ParseError> errors_;
};

// The marker is marked closed first, so that the finish ends the call.
[[gnu::noinline]] inline void Marker::complete(SyntaxKind kind) {
  open_ = false;
  parser_->builder_.finish_node(entry_, kind);
}

}  // namespace varno::parser
