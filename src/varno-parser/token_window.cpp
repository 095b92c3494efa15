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
  while (!lexed_eof_ && index - base_ >= tokens_.size()) {
    const std::size_t wanted = index - base_ - tokens_.size() + 1;
    lexed_eof_ = !lexer_.lex_into(tokens_, wanted > kBatch ? wanted : kBatch);
    count_ = static_cast<std::uint32_t>(tokens_.size());
  }
  if (index - base_ >= tokens_.size()) return tokens_.back();  // EOF
  return tokens_[index - base_];
}

void TokenWindow::drop_passed() {
  if (position_ == nullptr || *position_ == 0) return;
  const std::uint32_t count = *position_ - 1 - base_;  // the token before the position gives spans
  if (count < kDropAtLeast || count < count_ / 2) return;
  tokens_.erase(tokens_.begin(), tokens_.begin() + count);
  count_ = static_cast<std::uint32_t>(tokens_.size());
  base_ += count;
}

}  // namespace varno::parser
