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
#include "varno-parser/tape_marks.hpp"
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
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    make_room(3);
    Run run = begin_run();
    const std::uint64_t depth = depth_bits_;
    run.gap_to(head.start, depth);
    const auto index = static_cast<std::uint32_t>(run.out - first_);
    *run.out++ = PackedEntry::make_at(head.start, SyntaxKind::TOMBSTONE, ElementFlag::Node, depth);
    run.token(head.kind, head, depth + PackedEntry::kDepthStep);
    end_run(run);
    open_[depth_++] = index;
    depth_bits_ = depth + PackedEntry::kDepthStep;
    consumed_ = first + 1;
    if (head.kind == SyntaxKind::COMMENT) [[unlikely]] note_comment(index + 1);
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
    Run run = begin_run();
    run.token(kind, head, depth_bits_);
    run.pos = end;
    end_run(run);
    consumed_ = first + count;
    if (kind == SyntaxKind::COMMENT) [[unlikely]] note_comment(this->count() - 1);
  }

  // Writes a node of `node_kind` that holds the lexer token `first` alone, as
  // `token_kind`: what start_node, token and finish_node write for it, in one
  // step and with no close left pending (the whitespace after the token then
  // goes to the enclosing node, as it would once the node closed).
  void leaf(SyntaxKind node_kind, SyntaxKind token_kind, std::uint32_t first) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken head = tokens_.near(first);
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    make_room(3);
    Run run = begin_run();
    run.leaf(node_kind, token_kind, head, depth_bits_);
    end_run(run);
    consumed_ = first + 1;
  }

  // The same leaf inside a node of `outer_kind` that holds it alone.
  void leaf_in(SyntaxKind outer_kind, SyntaxKind node_kind, SyntaxKind token_kind, std::uint32_t first) {
    leaf_in_or_then<false>(outer_kind, node_kind, token_kind, SyntaxKind::TOMBSTONE, first);
  }

  // A node of `kind` that holds the line break `first` and the lexer token
  // after it, of that same kind, with the whitespace between them: what
  // start_node, two tokens and finish_node write, with no close left pending.
  void leaf_after_break(SyntaxKind kind, std::uint32_t first) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken line_break = tokens_.near(first);
    const lexer::LexedToken head = tokens_.near(first + 1);
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    make_room(5);
    Run run = begin_run();
    const std::uint64_t depth = depth_bits_;
    run.gap_to(line_break.start, depth);
    PackedEntry* const node = run.out++;
    run.token(SyntaxKind::LINE_BREAK, line_break, depth + PackedEntry::kDepthStep);
    run.token(kind, head, depth + PackedEntry::kDepthStep);
    PackedEntry made = PackedEntry::make_at(line_break.start, kind, ElementFlag::Node, depth);
    made.grow_to(static_cast<std::uint32_t>(run.out - node));
    *node = made;
    end_run(run);
    consumed_ = first + 2;
  }

  // `leaf_in`, then the next lexer token as a token of `next_kind`, in one
  // step.
  void leaf_in_then(SyntaxKind outer_kind, SyntaxKind node_kind, SyntaxKind token_kind, SyntaxKind next_kind,
                    std::uint32_t first) {
    leaf_in_or_then<true>(outer_kind, node_kind, token_kind, next_kind, first);
  }

  // A key/value line in one step: from the lexer token `first` on, the line
  // break before it when `after_break`, a one-part key as `key_kind`, "=" and
  // a scalar of `value_kind`. The entries are those that start_node_with (or
  // start_node), leaf_in_then, leaf and finish_node write, made in a Run.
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
    Run run = begin_run();
    const std::uint64_t depth = depth_bits_;
    constexpr std::uint64_t kStep = PackedEntry::kDepthStep;
    PackedEntry* node;
    PackedEntry made;
    if constexpr (after_break) {
      const lexer::LexedToken line_break = tokens_.near(first);
      run.gap_to(line_break.start, depth);
      node = run.out++;
      made = PackedEntry::make_at(line_break.start, SyntaxKind::TOMBSTONE, ElementFlag::Node, depth);
      run.token(line_break.kind, line_break, depth + kStep);
    } else {
      run.gap_to(key.start, depth);
      node = run.out++;
      made = PackedEntry::make_at(run.pos, SyntaxKind::TOMBSTONE, ElementFlag::Node, depth);
    }
    run.gap_to(key.start, depth + kStep);
    PackedEntry keys = PackedEntry::make_at(key.start, SyntaxKind::KEYS, ElementFlag::Node, depth + kStep);
    keys.grow_to(3);
    *run.out++ = keys;
    run.leaf(key_kind, key_kind, key, depth + 2 * kStep);
    run.token(SyntaxKind::EQUAL, equal, depth + kStep);
    run.leaf(value_kind, value_kind, value, depth + kStep);
    made.give_kind(SyntaxKind::KEY_VALUE);
    *node = made;
    open_[depth_++] = static_cast<std::uint32_t>(node - first_);
    depth_bits_ = depth + kStep;
    end_run(run);
    consumed_ = first + key_at + 3;
    close_is_pending_ = true;
  }

  // `leaf` of the lexer token `first` as `kind`, then that of the token after
  // it as `next_kind` (or, when `next_is_leaf` is false, that token alone as
  // a token of `next_kind`), in one Run.
  template <bool next_is_leaf>
  void leaf_then(SyntaxKind kind, SyntaxKind next_kind, std::uint32_t first) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken head = tokens_.near(first);
    const lexer::LexedToken next = tokens_.near(first + 1);
    if (depth_ >= kDeepest) [[unlikely]] too_deep();
    make_room(next_is_leaf ? 6 : 5);
    Run run = begin_run();
    run.leaf(kind, kind, head, depth_bits_);
    if constexpr (next_is_leaf) {
      run.leaf(next_kind, next_kind, next, depth_bits_);
    } else {
      run.token(next_kind, next, depth_bits_);
    }
    end_run(run);
    consumed_ = first + 2;
  }

  // Writes a piece cut out of the next lexer token.
  void split_piece(SyntaxKind kind, std::uint32_t start, std::uint32_t end);

  // After the root's finish: the tape.
  SyntaxTape finish(text::LineIndex line_index);

  // Out of line, so that the steps that may write a comment only compare.
  [[gnu::noinline, gnu::cold]] void note_comment(std::uint32_t entry);
  // The same for an escaped string written at `at`.
  [[gnu::noinline, gnu::cold]] void note_escaped(const PackedEntry* at);

  // The entries noted so far (comments by the builder itself, the rest as
  // the grammar reports them).
  TapeMarks& marks() { return marks_; }
  // Notes the KEYS node `entry`, the innermost open node, with its open
  // parent and grandparent.
  void note_keys(std::uint32_t entry) {
    if (!marks_.notes_all()) return;
    const std::uint32_t parent = depth_ >= 2 ? open_[depth_ - 2] : TapeMarks::kNone;
    const std::uint32_t grandparent = depth_ >= 3 ? open_[depth_ - 3] : TapeMarks::kNone;
    marks_.keys.push_back({entry, parent, grandparent});
  }
  // Notes the ARRAY or INLINE_TABLE node `entry`.
  void note_container(std::uint32_t entry) {
    if (marks_.notes_all()) marks_.containers.push_back(entry);
  }

 private:
  static ElementFlag flag_of(SyntaxKind kind, const lexer::LexedToken& token) {
    return token.has_backslash &&
                   (kind == SyntaxKind::BASIC_STRING || kind == SyntaxKind::MULTI_LINE_BASIC_STRING)
               ? ElementFlag::EscapedToken
               : ElementFlag::Token;
  }

  // `leaf_in`, followed when `then` by the next lexer token as a token of
  // `next_kind`, in one Run.
  template <bool then>
  void leaf_in_or_then(SyntaxKind outer_kind, SyntaxKind node_kind, SyntaxKind token_kind, SyntaxKind next_kind,
                       std::uint32_t first) {
    close_pending();
    if (first != consumed_) misplaced_token();
    const lexer::LexedToken head = tokens_.near(first);
    if (depth_ + 1 >= kDeepest) [[unlikely]] too_deep();
    make_room(then ? 6 : 4);
    Run run = begin_run();
    const std::uint64_t depth = depth_bits_;
    run.gap_to(head.start, depth);
    PackedEntry outer = PackedEntry::make_at(head.start, outer_kind, ElementFlag::Node, depth);
    outer.grow_to(3);
    *run.out++ = outer;
    run.leaf(node_kind, token_kind, head, depth + PackedEntry::kDepthStep);
    if constexpr (then) run.token(next_kind, tokens_.near(first + 1), depth);
    end_run(run);
    consumed_ = first + (then ? 2 : 1);
  }

  // Entries made through locals, and stored back into the builder once: a
  // store through next_ could alias the builder's own 64-bit fields, which
  // would then be loaded again after every entry. The room must have been
  // made (make_room).
  struct Run {
    PackedEntry* out;   // where the next entry goes
    std::uint32_t pos;  // the end of the last entry
    TapeBuilder* builder;  // which notes the escaped strings written
    // The whitespace between the last entry and a token at `next`.
    void gap_to(std::uint32_t next, std::uint64_t depth) {
      if (pos < next) {
        *out++ = PackedEntry::make_at(pos, SyntaxKind::WHITESPACE, ElementFlag::Token, depth);
        pos = next;
      }
    }
    // The lexer token `token` as a token of `kind`, after the whitespace before it.
    void token(SyntaxKind kind, const lexer::LexedToken& token, std::uint64_t depth) {
      gap_to(token.start, depth);
      const ElementFlag flag = flag_of(kind, token);
      if (flag == ElementFlag::EscapedToken) [[unlikely]] builder->note_escaped(out);
      *out++ = PackedEntry::make_at(token.start, kind, flag, depth);
      pos = token.end;
    }
    // A node of `node_kind` at `depth` holding the lexer token `token` alone
    // as `token_kind`, after the whitespace before it.
    void leaf(SyntaxKind node_kind, SyntaxKind token_kind, const lexer::LexedToken& token, std::uint64_t depth) {
      gap_to(token.start, depth);
      PackedEntry node = PackedEntry::make_at(token.start, node_kind, ElementFlag::Node, depth);
      node.grow_to(2);
      out[0] = node;
      const ElementFlag flag = flag_of(token_kind, token);
      if (flag == ElementFlag::EscapedToken) [[unlikely]] builder->note_escaped(out + 1);
      out[1] = PackedEntry::make_at(token.start, token_kind, flag, depth + PackedEntry::kDepthStep);
      out += 2;
      pos = token.end;
    }
  };
  Run begin_run() { return {next_, text_pos_, this}; }
  void end_run(const Run& run) {
    next_ = run.out;
    text_pos_ = run.pos;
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
  TapeMarks marks_;
};

}  // namespace varno::parser
