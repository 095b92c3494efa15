#pragma once
// What the grammar records while it walks the tokens: the start and finish of
// each node and each token it consumes, one 64-bit word apiece. The tape builder
// turns the list into the tape.
//
// Bits from the least significant one:
//   0-1    tag: 0 Start, 1 Finish, 2 Token (3 is never written)
//   2-7    kind: the node's kind (Start; written when its marker completes) or
//          the token's kind
//   8-39   Token: the first lexer token it covers, or with bit 48 the index of
//          a split piece
//   40-47  Token: how many lexer tokens it covers: 1, 2 for "[[" and "]]", 0
//          for a split piece
//   48     Token: the token is a split piece

#include <cstdint>

#include "varno-lexer/syntax_kind.hpp"

namespace varno::parser {

class Event {
 public:
  enum class Tag : std::uint8_t { Start = 0, Finish = 1, Token = 2 };

  static Event start() { return Event(0); }
  static Event finish() { return Event(1); }
  static Event token(lexer::SyntaxKind kind, std::uint32_t first_token, std::uint32_t count) {
    return Event(2 | kind_bits(kind) | (std::uint64_t{first_token} << 8) |
                 (std::uint64_t{count} << 40));
  }
  static Event split_piece(lexer::SyntaxKind kind, std::uint32_t piece) {
    return Event(2 | kind_bits(kind) | (std::uint64_t{piece} << 8) | kSplitBit);
  }

  Tag tag() const { return static_cast<Tag>(bits_ & 3); }
  lexer::SyntaxKind kind() const { return static_cast<lexer::SyntaxKind>((bits_ >> 2) & 0x3F); }
  std::uint32_t first_token() const { return static_cast<std::uint32_t>(bits_ >> 8); }
  std::uint32_t token_count() const { return static_cast<std::uint32_t>((bits_ >> 40) & 0xFF); }
  bool is_split_piece() const { return bits_ & kSplitBit; }
  std::uint64_t bits() const { return bits_; }

  // Gives a Start event its kind when its marker completes.
  void set_kind(lexer::SyntaxKind kind) { bits_ = (bits_ & ~std::uint64_t{0xFC}) | kind_bits(kind); }

 private:
  static constexpr std::uint64_t kSplitBit = std::uint64_t{1} << 48;

  static std::uint64_t kind_bits(lexer::SyntaxKind kind) {
    return std::uint64_t{static_cast<std::uint16_t>(kind)} << 2;
  }

  explicit Event(std::uint64_t bits) : bits_(bits) {}

  std::uint64_t bits_;
};
static_assert(sizeof(Event) == 8);
static_assert(lexer::kSyntaxKindCount <= 64, "kinds must fit the event's six kind bits");

}  // namespace varno::parser
