#pragma once
// The lexer's tokens around the parse position. The parser and the tape
// builder name tokens by their index in the text's whole token list; the window
// lexes them as the parser looks ahead and drops those both have passed, so it
// holds as many tokens as the furthest lookahead needs, not the whole text.
// Lookahead far past the position (over a long run of comment lines) reads the
// tokens there without keeping them; the lexer cuts them again for the window
// as the position comes near, so the window stays bounded whatever the shape.

#include <array>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kept_heap.hpp"
#include "varno-lexer/lexer.hpp"

namespace varno::parser {

// An allocator whose growing resize leaves the new room unset: the lexer
// writes every token in full, so clearing the room first would only cost
// time. The tokens are plain aggregates, which the allocation itself brings
// into being. Its storage is a block the thread kept from an earlier window
// where there is one, so that a parse of a small text allocates none.
template <class T>
struct UnsetRoom : std::allocator<T> {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  template <class U>
  struct rebind {
    using other = UnsetRoom<U>;
  };
  UnsetRoom() = default;
  template <class U>
  UnsetRoom(const UnsetRoom<U>&) noexcept {}

  T* allocate(std::size_t count) {
    std::size_t bytes = count * sizeof(T);
    void* data = platform::take_kept_heap_block(bytes);
    if (data == nullptr) data = std::malloc(count * sizeof(T));
    if (data == nullptr) throw std::bad_alloc();
    return static_cast<T*>(data);
  }
  void deallocate(T* data, std::size_t count) noexcept { platform::give_kept_heap_block(data, count * sizeof(T)); }

  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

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

  // Tokens from the position on that `near` reads without a check: enough for
  // the grammar's usual lookahead and the builder's steps, which read a few
  // tokens from the position on.
  static constexpr std::uint32_t kNear = 8;
  // Makes the kNear tokens from `index` on readable by `near` (EOF past the
  // end) and answers the kind of the one at `index`. The parser calls it on
  // its first position and `step` as the position moves on; until it moves
  // again, the window keeps those tokens, as it drops only tokens before the
  // position.
  lexer::SyntaxKind settle(std::uint32_t index) {
    if (index - base_ + kNear > count_) lex_near(index);
    here_ = tokens_.data() + (index - base_);
    return here_->kind;
  }
  // `settle` on the position the parser just moved to, `count` tokens past
  // the one settled on before: the pointer to the token there moves along,
  // and the tokens are lexed further only once fewer than kNear are kept from
  // it on.
  [[gnu::always_inline]] lexer::SyntaxKind step(std::uint32_t count) {
    here_ += count;
    if (std::greater<const lexer::LexedToken*>()(here_, near_end_)) [[unlikely]] lex_near(*position_);
    return here_->kind;
  }
  // The kind of the token `n` places after the one last settled on, n < kNear.
  [[gnu::always_inline]] lexer::SyntaxKind kind_ahead(std::uint32_t n) const { return here_[n].kind; }
  // A token among the kNear from the position last settled on, or the one
  // just before it.
  [[gnu::always_inline]] const lexer::LexedToken& near(std::uint32_t index) const { return tokens_[index - base_]; }

  // Tokens before the one just ahead of `*position` are read no more (that one
  // still gives spans); `position` must outlive the window's use, and is
  // where the window settles last (`step` reads it). They are
  // dropped when the window lexes more, not as the position moves, so that
  // consuming a token costs nothing here.
  void follow(const std::uint32_t* position) { position_ = position; }

  // Once EOF is lexed: what the lexer found on the way.
  lexer::Lexer& lexer() { return lexer_; }

 private:
  // Dropping moves the kept tokens to the front; waiting until this many are
  // passed (and half the window) keeps that rare.
  static constexpr std::uint32_t kDropAtLeast = 1024;
  // Tokens the window keeps past its first one before it reads further ahead
  // without keeping them.
  static constexpr std::uint32_t kKeepAtMost = 1u << 16;
  // Tokens read without keeping that stay at hand, the last ones read: the
  // grammar asks again for the few around the furthest it asked for.
  static constexpr std::uint32_t kFarKept = 16;

  lexer::LexedToken lex_to(std::uint32_t index);
  [[gnu::noinline]] void lex_near(std::uint32_t index);
  // Lexes a batch of at least `wanted` tokens into the window; past EOF, fills
  // kNear more copies of it, so that `near` reads EOF there.
  void lex_batch(std::size_t wanted);
  lexer::LexedToken look_far(std::uint32_t index);
  void drop_passed();
  // Points here_ at the token at the position again once the tokens moved or
  // grew, and near_end_ at the last one `step` passes without lexing; the
  // position is never dropped.
  void rehome() {
    const std::uint32_t position = position_ == nullptr ? 0 : *position_;
    here_ = tokens_.data() + (position >= base_ ? position - base_ : 0);
    near_end_ = count_ >= kNear ? tokens_.data() + (count_ - kNear) : nullptr;
  }

  lexer::Lexer lexer_;
  std::vector<lexer::LexedToken, UnsetRoom<lexer::LexedToken>> tokens_;  // tokens_[0] has index base_
  std::uint32_t count_ = 0;                // tokens_.size(), kept at hand
  std::uint32_t base_ = 0;
  bool lexed_eof_ = false;
  const std::uint32_t* position_ = nullptr;  // see follow
  // Where the token at the position is kept, moved with the tokens whenever
  // they move, and the furthest it may stand with kNear tokens readable from
  // it (none while fewer are kept).
  const lexer::LexedToken* here_ = nullptr;
  const lexer::LexedToken* near_end_ = nullptr;

  // Reading past the kept tokens: far_next_ is the index of the next token it
  // cuts; far_tokens_[i % kFarKept] holds token i for the last far_count_ ones.
  std::optional<lexer::LookaheadLexer> far_;
  std::uint32_t far_next_ = 0;
  std::uint32_t far_count_ = 0;
  bool far_eof_ = false;  // the last token cut is EOF
  std::array<lexer::LexedToken, kFarKept> far_tokens_;
};

}  // namespace varno::parser
