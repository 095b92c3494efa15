#pragma once
// The tape builder: the grammar reports each node start, token and node finish
// as it meets them, and the builder writes the tape entries right away, placing
// the whitespace that the grammar never sees.
//
// A node's close waits for the next report, so whitespace after its last token
// is written once it is closed, into an enclosing node; whitespace before a node
// is written before the node opens. Together this places every WHITESPACE token
// outside the nodes it borders.
//
// The reports come once per token and node, so they are defined here to be
// inlined into the grammar.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/growable_array.hpp"
#include "platform/internal_error.hpp"
#include "varno-parser/tape.hpp"
#include "varno-parser/token_window.hpp"

namespace varno::parser {

class TapeBuilder {
 public:
  TapeBuilder(std::string_view text, TokenWindow& tokens);

  // Opens a node of a kind given when it finishes; answers its entry index.
  std::uint32_t start_node() {
    close_pending();
    make_room(2);
    if (next_ != first_) write_whitespace();  // not before the root
    const std::uint32_t index = count();
    write(SyntaxKind::TOMBSTONE, text_pos_, ElementFlag::Node);
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    open_[depth_++] = index;
    depth_bits_ += PackedEntry::kDepthStep;
    return index;
  }

  // start_node, then the lexer token `first` as a token of its own kind
  // inside the new node, in one step.
  std::uint32_t start_node_with(std::uint32_t first) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken head = tokens_.near(first);
    make_room(3);
    write_whitespace_to(head.start);
    const std::uint32_t index = count();
    write(SyntaxKind::TOMBSTONE, head.start, ElementFlag::Node);
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    open_[depth_++] = index;
    depth_bits_ += PackedEntry::kDepthStep;
    write(head.kind, head.start, flag_of(head.kind, head));
    text_pos_ = head.end;
    consumed_ = first + 1;
    return index;
  }

  // Gives the innermost open node, `entry`, its kind; it closes at the next report.
  void finish_node(std::uint32_t entry, SyntaxKind kind) {
    if (close_is_pending_) {
      // A node too large for its entry takes the whole finish out of line, as
      // a tail call: a call that returns here would make every finish save
      // registers.
      if (count() - open_[depth_ - 1] > PackedEntry::kLargestSize) [[unlikely]] return finish_after_long_subtree(entry, kind);
      close_pending();
    }
    if (depth_ == 0 || open_[depth_ - 1] != entry) misplaced_finish();
    first_[entry].give_kind(kind);
    close_is_pending_ = true;
  }

  // Writes `count` lexer tokens from `first` on as one token of `kind`.
  void token(SyntaxKind kind, std::uint32_t first, std::uint32_t count) {
    close_pending();
    if (first != consumed_) misplaced_token();  // the parser checks the rest
    // The token is read from the window once, before any entry is stored:
    // reading it again after a store would load it anew.
    const lexer::LexedToken head = tokens_.near(first);
    const std::uint32_t end = count == 1 ? head.end : tokens_.near(first + count - 1).end;
    make_room(2);
    write_whitespace_to(head.start);
    write(kind, head.start, flag_of(kind, head));
    text_pos_ = end;
    consumed_ = first + count;
  }

  // Writes a node of `node_kind` that holds the lexer token `first` alone, as
  // `token_kind`: what start_node, token and finish_node write for it, in one
  // step and with no close left pending (the whitespace after the token then
  // goes to the enclosing node, as it would once the node closed).
  void leaf(SyntaxKind node_kind, SyntaxKind token_kind, std::uint32_t first) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken head = tokens_.near(first);
    make_room(3);
    write_whitespace_to(head.start);
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    PackedEntry node = PackedEntry::make_at(head.start, node_kind, ElementFlag::Node, depth_bits_);
    node.grow_to(2);
    next_[0] = node;
    next_[1] = PackedEntry::make_at(head.start, token_kind, flag_of(token_kind, head),
                                    depth_bits_ + PackedEntry::kDepthStep);
    next_ += 2;
    text_pos_ = head.end;
    consumed_ = first + 1;
  }

  // The same leaf inside a node of `outer_kind` that holds it alone. `extra`
  // more entries are made room for, for a step that writes them next.
  void leaf_in(SyntaxKind outer_kind, SyntaxKind node_kind, SyntaxKind token_kind, std::uint32_t first,
               std::uint32_t extra = 0) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken head = tokens_.near(first);
    make_room(4 + extra);
    write_whitespace_to(head.start);
    if (depth_ + 1 >= kDeepest) [[unlikely]] too_deep();
    PackedEntry outer = PackedEntry::make_at(head.start, outer_kind, ElementFlag::Node, depth_bits_);
    outer.grow_to(3);
    PackedEntry node = PackedEntry::make_at(head.start, node_kind, ElementFlag::Node,
                                            depth_bits_ + PackedEntry::kDepthStep);
    node.grow_to(2);
    next_[0] = outer;
    next_[1] = node;
    next_[2] = PackedEntry::make_at(head.start, token_kind, flag_of(token_kind, head),
                                    depth_bits_ + 2 * PackedEntry::kDepthStep);
    next_ += 3;
    text_pos_ = head.end;
    consumed_ = first + 1;
  }

  // A node of `kind` that holds the line break `first` and the lexer token
  // after it, of that same kind, with the whitespace between them: what
  // start_node, two tokens and finish_node write, with no close left pending.
  void leaf_after_break(SyntaxKind kind, std::uint32_t first) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken line_break = tokens_.near(first);
    const lexer::LexedToken head = tokens_.near(first + 1);
    make_room(5);
    write_whitespace_to(line_break.start);
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    PackedEntry* const node = next_++;
    *next_++ = PackedEntry::make_at(line_break.start, SyntaxKind::LINE_BREAK, ElementFlag::Token,
                                    depth_bits_ + PackedEntry::kDepthStep);
    if (line_break.end < head.start) {
      *next_++ = PackedEntry::make_at(line_break.end, SyntaxKind::WHITESPACE, ElementFlag::Token,
                                      depth_bits_ + PackedEntry::kDepthStep);
    }
    *next_++ = PackedEntry::make_at(head.start, kind, flag_of(kind, head), depth_bits_ + PackedEntry::kDepthStep);
    PackedEntry made = PackedEntry::make_at(line_break.start, kind, ElementFlag::Node, depth_bits_);
    made.grow_to(static_cast<std::uint32_t>(next_ - node));
    *node = made;
    text_pos_ = head.end;
    consumed_ = first + 2;
  }

  // `leaf_in`, then the next lexer token as a token of `next_kind`, in one
  // step: room for both is made once.
  void leaf_in_then(SyntaxKind outer_kind, SyntaxKind node_kind, SyntaxKind token_kind, SyntaxKind next_kind,
                    std::uint32_t first) {
    leaf_in(outer_kind, node_kind, token_kind, first, 2);
    const lexer::LexedToken next = tokens_.near(first + 1);
    write_whitespace_to(next.start);
    write(next_kind, next.start, flag_of(next_kind, next));
    text_pos_ = next.end;
    consumed_ = first + 2;
  }

  // A key/value line in one step: from the lexer token `first` on, the line
  // break before it when `after_break`, a one-part key as `key_kind`, "=" and
  // a scalar of `value_kind`. The entries are those that start_node_with (or
  // start_node), leaf_in_then, leaf and finish_node write, made in locals
  // and stored once: a store through next_ could alias the builder's own
  // 64-bit fields, and each would load them again.
  template <bool after_break>
  void key_value_line(std::uint32_t first, SyntaxKind key_kind, SyntaxKind value_kind) {
    close_pending();
    if (first != consumed_) misplaced_token();
    constexpr std::uint32_t key_at = after_break ? 1 : 0;
    const lexer::LexedToken key = tokens_.near(first + key_at);
    const lexer::LexedToken equal = tokens_.near(first + key_at + 1);
    const lexer::LexedToken value = tokens_.near(first + key_at + 2);
    // The key/value node, KEYS and the key's node open at depths d, d + 1
    // and d + 2, the deepest entry lying one deeper.
    if (depth_ + 2 >= kDeepest) [[unlikely]] too_deep();
    make_room(12);
    PackedEntry* out = next_;
    std::uint32_t pos = text_pos_;
    const std::uint64_t depth = depth_bits_;
    constexpr std::uint64_t kStep = PackedEntry::kDepthStep;
    // The whitespace between the last entry and a token at `next`.
    const auto gap_to = [&](std::uint32_t next, std::uint64_t at_depth) {
      if (pos < next) {
        *out++ = PackedEntry::make_at(pos, SyntaxKind::WHITESPACE, ElementFlag::Token, at_depth);
        pos = next;
      }
    };
    PackedEntry* node;
    PackedEntry made;
    if constexpr (after_break) {
      const lexer::LexedToken line_break = tokens_.near(first);
      gap_to(line_break.start, depth);
      node = out++;
      made = PackedEntry::make_at(line_break.start, SyntaxKind::TOMBSTONE, ElementFlag::Node, depth);
      *out++ = PackedEntry::make_at(line_break.start, line_break.kind, flag_of(line_break.kind, line_break), depth + kStep);
      pos = line_break.end;
    } else {
      gap_to(key.start, depth);
      node = out++;
      made = PackedEntry::make_at(pos, SyntaxKind::TOMBSTONE, ElementFlag::Node, depth);
    }
    gap_to(key.start, depth + kStep);
    PackedEntry keys = PackedEntry::make_at(key.start, SyntaxKind::KEYS, ElementFlag::Node, depth + kStep);
    keys.grow_to(3);
    PackedEntry key_node = PackedEntry::make_at(key.start, key_kind, ElementFlag::Node, depth + 2 * kStep);
    key_node.grow_to(2);
    out[0] = keys;
    out[1] = key_node;
    out[2] = PackedEntry::make_at(key.start, key_kind, flag_of(key_kind, key), depth + 3 * kStep);
    out += 3;
    pos = key.end;
    gap_to(equal.start, depth + kStep);
    *out++ = PackedEntry::make_at(equal.start, SyntaxKind::EQUAL, flag_of(SyntaxKind::EQUAL, equal), depth + kStep);
    pos = equal.end;
    gap_to(value.start, depth + kStep);
    PackedEntry value_node = PackedEntry::make_at(value.start, value_kind, ElementFlag::Node, depth + kStep);
    value_node.grow_to(2);
    out[0] = value_node;
    out[1] = PackedEntry::make_at(value.start, value_kind, flag_of(value_kind, value), depth + 2 * kStep);
    out += 2;
    made.give_kind(SyntaxKind::KEY_VALUE);
    *node = made;
    open_[depth_++] = static_cast<std::uint32_t>(node - first_);
    depth_bits_ = depth + kStep;
    next_ = out;
    text_pos_ = value.end;
    consumed_ = first + key_at + 3;
    close_is_pending_ = true;
  }

  // Writes a piece cut out of the next lexer token.
  void split_piece(SyntaxKind kind, std::uint32_t start, std::uint32_t end);

  // After the root's finish: the tape.
  SyntaxTape finish(text::LineIndex line_index);

 private:
  static ElementFlag flag_of(SyntaxKind kind, const lexer::LexedToken& token) {
    return token.has_backslash &&
                   (kind == SyntaxKind::BASIC_STRING || kind == SyntaxKind::MULTI_LINE_BASIC_STRING)
               ? ElementFlag::EscapedToken
               : ElementFlag::Token;
  }

  // An entry ends where the next one starts, so only its start is written; the
  // caller moves `text_pos_` to the end of a token.
  // The room must have been made (make_room).
  [[gnu::always_inline]] void write(SyntaxKind kind, std::uint32_t start, ElementFlag flag) {
    // The entry is made whole before it is stored: stores through a reference
    // into the array could alias the builder's own fields and force reloads.
    *next_++ = PackedEntry::make_at(start, kind, flag, depth_bits_);
    text_pos_ = start;
  }

  // The entries written so far.
  std::uint32_t count() const { return static_cast<std::uint32_t>(next_ - first_); }

  // Room for `count` more entries past those written: each step makes room
  // once for the most it writes, so that a single write is a store.
  [[gnu::always_inline]] void make_room(std::uint32_t count) {
    if (static_cast<std::size_t>(room_end_ - next_) < count) [[unlikely]] grow_room(count);
  }

  // The lexer keeps whitespace out of its tokens: whatever lies between the last
  // entry written and the next token not yet written is one WHITESPACE run.
  void write_whitespace() { write_whitespace_to(tokens_.near(consumed_).start); }
  // The same, given where that next token starts.
  void write_whitespace_to(std::uint32_t next) {
    if (text_pos_ < next) {
      write(SyntaxKind::WHITESPACE, text_pos_, ElementFlag::Token);
      text_pos_ = next;
    }
  }

  void close_pending() {
    if (!close_is_pending_) return;
    close_is_pending_ = false;
    const std::uint32_t node = open_[--depth_];
    depth_bits_ -= PackedEntry::kDepthStep;
    const std::uint32_t size = count() - node;
    if (size <= PackedEntry::kLargestSize) [[likely]] {
      first_[node].grow_to(size);
    } else {
      keep_long_subtree(node);
    }
  }

  // The grammar's nesting limits keep trees far shallower than this.
  static constexpr std::size_t kDeepest = PackedEntry::kDeepest;

  // Out of line, so that closing a node costs no more than a store.
  [[gnu::noinline, gnu::cold]] void keep_long_subtree(std::uint32_t node);
  [[gnu::noinline, gnu::cold]] void grow_room(std::uint32_t count);
  [[gnu::noinline, gnu::cold]] void finish_after_long_subtree(std::uint32_t entry, SyntaxKind kind);
  [[noreturn]] static void misplaced_finish();
  [[noreturn]] static void misplaced_token();
  [[noreturn]] static void too_deep();

  // Ends with EOF. The steps above read the tokens near the parser's
  // position (the one just before it and those `near` reaches), which they
  // are given: `first` is the position or a token or two after it.
  TokenWindow& tokens_;
  // The entries are written through `next_` into the room of `entries_`,
  // whose size is set once they are all written. The pointers are not of the
  // entries' own type, so a store of an entry does not make them load again.
  platform::GrowableArray<PackedEntry> entries_;
  PackedEntry* first_ = nullptr;     // entries_.data()
  PackedEntry* next_ = nullptr;      // where the next entry goes
  PackedEntry* room_end_ = nullptr;  // the end of the room
  std::vector<LongSubtree> long_subtrees_;  // closed in post-order
  // The open nodes, outermost first: open_[0] to open_[depth_ - 1]. A node
  // does not open at kDeepest, so every entry is written at kDeepest or less.
  std::uint32_t open_[kDeepest + 1];
  std::uint32_t depth_ = 0;
  std::uint64_t depth_bits_ = PackedEntry::depth_bits(0);  // depth_, as entries hold it
  std::uint32_t consumed_ = 0;       // the first lexer token not yet written
  std::uint32_t text_pos_ = 0;       // the end of the last entry written
  bool close_is_pending_ = false;
};

}  // namespace varno::parser
