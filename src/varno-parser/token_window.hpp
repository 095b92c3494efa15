#pragma once
// The lexer's tokens around the parse position. The parser and the tape
// builder name tokens by their index in the text's whole token list; the window
// lexes them as the parser looks ahead and drops those both have passed, so it
// holds as many tokens as the furthest lookahead needs, not the whole text.

#include <cstdint>
#include <string_view>
#include <vector>

#include "varno-lexer/lexer.hpp"

namespace varno::parser {

class TokenWindow {
 public:
  TokenWindow(std::string_view text, lexer::TextStart start);

  // The token at `index`: EOF for EOF's index and every index after it. A
  // token already dropped is an internal failure. A copy: looking further
  // ahead may move the window.
  [[gnu::always_inline]] lexer::LexedToken at(std::uint32_t index) {
    const std::uint32_t offset = index - base_;
    if (offset < count_) [[likely]] return tokens_[offset];
    return lex_to(index);
  }
  // Its kind alone: what the grammar asks most, without a copy of the token.
  [[gnu::always_inline]] lexer::SyntaxKind kind_at(std::uint32_t index) {
    const std::uint32_t offset = index - base_;
    if (offset < count_) [[likely]] return tokens_[offset].kind;
    return lex_to(index).kind;
  }
  bool is_eof(std::uint32_t index) { return kind_at(index) == lexer::SyntaxKind::EOF_; }

  // Tokens before the one just ahead of `*position` are read no more (that one
  // still gives spans); `position` must outlive the window's use. They are
  // dropped when the window lexes more, not as the position moves, so that
  // consuming a token costs nothing here.
  void follow(const std::uint32_t* position) { position_ = position; }

  // Once EOF is lexed: what the lexer found on the way.
  lexer::Lexer& lexer() { return lexer_; }

 private:
  // Dropping moves the kept tokens to the front; waiting until this many are
  // passed (and half the window) keeps that rare.
  static constexpr std::uint32_t kDropAtLeast = 1024;

  lexer::LexedToken lex_to(std::uint32_t index);
  void drop_passed();

  lexer::Lexer lexer_;
  std::vector<lexer::LexedToken> tokens_;  // tokens_[0] has index base_
  std::uint32_t count_ = 0;                // tokens_.size(), kept at hand
  std::uint32_t base_ = 0;
  bool lexed_eof_ = false;
  const std::uint32_t* position_ = nullptr;  // see follow
};

}  // namespace varno::parser
