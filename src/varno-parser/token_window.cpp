#include "varno-parser/token_window.hpp"

#include "platform/internal_error.hpp"

namespace varno::parser {
namespace {

// Tokens lexed at once when the parser looks past the window.
constexpr std::size_t kBatch = 256;

}  // namespace

TokenWindow::TokenWindow(std::string_view text, lexer::TextStart start) : lexer_(text, start) {
  tokens_.reserve(kDropAtLeast * 4);
}

lexer::LexedToken TokenWindow::lex_to(std::uint32_t index) {
  if (index < base_) platform::internal_failure("a token was read after the parser passed it");
  if (!lexed_eof_) drop_passed();
  if (!lexed_eof_ && index - base_ >= kKeepAtMost) return look_far(index);
  while (!lexed_eof_ && index - base_ >= tokens_.size()) lex_batch(index - base_ - tokens_.size() + 1);
  if (index - base_ >= tokens_.size()) return tokens_.back();  // EOF
  return tokens_[index - base_];
}

void TokenWindow::lex_near(std::uint32_t index) {
  if (index < base_) platform::internal_failure("a token was read after the parser passed it");
  if (!lexed_eof_) drop_passed();
  // Not through the lookahead that keeps no tokens: these are kept.
  const std::uint32_t last = index + kNear - 1;
  while (!lexed_eof_ && last - base_ >= tokens_.size()) lex_batch(last - base_ - tokens_.size() + 1);
  if (last - base_ >= tokens_.size()) platform::internal_failure("the position passed the end of the text");
}

void TokenWindow::lex_batch(std::size_t wanted) {
  const std::size_t room = wanted > kBatch ? wanted : kBatch;
  const std::size_t before = tokens_.size();
  tokens_.resize(before + room);
  const std::size_t lexed = lexer_.lex_into(tokens_.data() + before, room);
  tokens_.resize(before + lexed);
  lexed_eof_ = lexed < room || tokens_.back().kind == lexer::SyntaxKind::EOF_;
  if (lexed_eof_) {
    const lexer::LexedToken eof = tokens_.back();
    tokens_.insert(tokens_.end(), kNear, eof);
  }
  count_ = static_cast<std::uint32_t>(tokens_.size());
  rehome();
}

lexer::LexedToken TokenWindow::look_far(std::uint32_t index) {
  const std::uint32_t kept_end = base_ + count_;  // the lexer stands at this token
  // Another read from where the lexer stands when the one at hand is behind it
  // or has passed the token asked for.
  if (!far_ || far_next_ < kept_end || index + far_count_ < far_next_) {
    far_.emplace(lexer_);
    far_next_ = kept_end;
    far_count_ = 0;
    far_eof_ = false;
  }
  while (far_next_ <= index && !far_eof_) {
    const lexer::LexedToken token = far_->next();
    far_tokens_[far_next_ % kFarKept] = token;
    ++far_next_;
    if (far_count_ < kFarKept) ++far_count_;
    far_eof_ = token.kind == lexer::SyntaxKind::EOF_;
  }
  if (index >= far_next_) return far_tokens_[(far_next_ - 1) % kFarKept];  // EOF
  return far_tokens_[index % kFarKept];
}

void TokenWindow::drop_passed() {
  if (position_ == nullptr || *position_ == 0) return;
  const std::uint32_t count = *position_ - 1 - base_;  // the token before the position gives spans
  if (count < kDropAtLeast || count < count_ / 2) return;
  tokens_.erase(tokens_.begin(), tokens_.begin() + count);
  count_ = static_cast<std::uint32_t>(tokens_.size());
  base_ += count;
  rehome();
}

}  // namespace varno::parser
