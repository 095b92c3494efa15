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

#include "platform/internal_error.hpp"
#include "varno-lexer/lexed.hpp"
#include "varno-parser/tape.hpp"

namespace varno::parser {

class TapeBuilder {
 public:
  explicit TapeBuilder(const lexer::Lexed& lexed);

  // Opens a node of a kind given when it finishes; answers its entry index.
  std::uint32_t start_node() {
    close_pending();
    if (count_ != 0) write_whitespace();  // not before the root
    const std::uint32_t index = count_;
    write(SyntaxKind::TOMBSTONE, text_pos_, text_pos_, ElementFlag::Node);
    open_.push_back(parent_);
    parent_ = static_cast<std::int32_t>(index);
    last_child_ = -1;
    return index;
  }

  // Gives the innermost open node, `entry`, its kind; it closes at the next report.
  void finish_node(std::uint32_t entry, SyntaxKind kind) {
    close_pending();
    if (parent_ != static_cast<std::int32_t>(entry)) misplaced_finish();
    entries_[entry].kind = kind;
    close_is_pending_ = true;
  }

  // Writes `count` lexer tokens from `first` on as one token of `kind`.
  void token(SyntaxKind kind, std::uint32_t first, std::uint32_t count) {
    close_pending();
    if (first != consumed_) misplaced_token();  // the parser checks the rest
    write_whitespace();
    const lexer::LexedToken& head = tokens_[first];
    write(kind, head.start, tokens_[first + count - 1].end, flag_of(kind, head));
    consumed_ = first + count;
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

  [[gnu::always_inline]] void write(SyntaxKind kind, std::uint32_t start, std::uint32_t end,
                                    ElementFlag flag) {
    // The entry is made whole before it is stored: stores through a reference
    // into the array could alias the builder's own fields and force reloads.
    const std::uint32_t index = count_++;
    entries_.push_back(TapeEntry{start, end, parent_, index + 1, last_child_, kind, flag});
    if (flag != ElementFlag::Node) token_entries_.push_back(index);
    last_child_ = static_cast<std::int32_t>(index);
    text_pos_ = end;
  }

  // The lexer keeps whitespace out of its tokens: whatever lies between the last
  // entry written and the next token not yet written is one WHITESPACE run.
  void write_whitespace() {
    const std::uint32_t next = tokens_[consumed_].start;
    if (text_pos_ < next) write(SyntaxKind::WHITESPACE, text_pos_, next, ElementFlag::Token);
  }

  void close_pending() {
    if (!close_is_pending_) return;
    close_is_pending_ = false;
    TapeEntry& node = entries_[static_cast<std::uint32_t>(parent_)];
    node.subtree_end = count_;
    node.end = text_pos_;
    last_child_ = parent_;  // the closed node is its parent's last child
    parent_ = open_.back();
    open_.pop_back();
  }

  [[noreturn]] static void misplaced_finish();
  [[noreturn]] static void misplaced_token();

  const std::vector<lexer::LexedToken>& tokens_;  // ends with EOF
  std::uint32_t last_;                            // the index of EOF
  std::vector<TapeEntry> entries_;
  std::uint32_t count_ = 0;  // entries_.size(), kept at hand
  std::vector<std::uint32_t> token_entries_;
  std::vector<std::int32_t> open_;  // for each open node, the parent it was opened in
  std::int32_t parent_ = -1;      // the innermost open node
  std::int32_t last_child_ = -1;  // its last child so far
  std::uint32_t consumed_ = 0;    // the first lexer token not yet written
  std::uint32_t text_pos_ = 0;    // the end of the last entry written
  bool close_is_pending_ = false;
};

}  // namespace varno::parser
