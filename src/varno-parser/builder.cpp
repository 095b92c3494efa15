/*
 * Holds the builder's rare and final steps: growing the entry array, noting marks, recording
 * oversized nodes, writing pieces of a split token, and handing over the tape. Entries go through
 * raw pointers into reserved room, so the array learns its size only in `finish`, which must come
 * after the root's own finish. Reports out of order end in an internal failure.
 */
#include "varno-parser/builder.hpp"

#include <algorithm>

namespace varno::parser {
namespace {

[[noreturn]] void unreachable(const char* what) {
  platform::internal_failure(std::string("internal error: entered unreachable code: ") + what);
}

}  // namespace

TapeBuilder::TapeBuilder(std::string_view text, TokenWindow& tokens) : tokens_(tokens) {
  // Documents hold about one entry for every two or three bytes; the array
  // grows in place beyond that.
  entries_.reserve(text.size() / 3 + 16);
  first_ = entries_.data();
  next_ = first_;
  room_end_ = first_ + entries_.capacity();
}

// Reserving may move the entries, so the written count is taken first and all three pointers are
// rebuilt from it.
void TapeBuilder::grow_room(std::uint32_t count) {
  const std::size_t written = next_ - first_;
  const std::size_t capacity = entries_.capacity();
  entries_.reserve(written + count > capacity * 2 ? written + count : capacity * 2);
  first_ = entries_.data();
  next_ = first_ + written;
  room_end_ = first_ + entries_.capacity();
}

void TapeBuilder::misplaced_finish() {
  platform::internal_failure("finish_node without start_node");
}

void TapeBuilder::note_comment(std::uint32_t entry) {
  if (marks_.notes_all()) marks_.comments.push_back(entry);
}

// Takes a pointer because an unfinished Run is ahead of `next_`; the index stored stays valid when
// the array moves.
void TapeBuilder::note_escaped(const PackedEntry* at) {
  marks_.escaped.push_back(static_cast<std::uint32_t>(at - first_));
}

void TapeBuilder::misplaced_token() { unreachable("token out of order"); }

void TapeBuilder::keep_long_subtree(std::uint32_t node) {
  entries_[node].keep_size_aside();
  // The count at closing is one past the node's last entry.
  long_subtrees_.push_back({node, count()});
}

void TapeBuilder::finish_after_long_subtree(std::uint32_t entry, SyntaxKind kind) {
  // This clears the pending flag, so `finish_node` cannot branch back here.
  close_pending();
  finish_node(entry, kind);
}

void TapeBuilder::too_deep() { platform::internal_failure("syntax tree too deep for the tape"); }

void TapeBuilder::split_piece(SyntaxKind kind, std::uint32_t start, std::uint32_t end) {
  close_pending();
  if (depth_ == 0) misplaced_token();
  make_room(2);
  if (tokens_.at(consumed_).start <= start) write_whitespace();
  write(kind, start, ElementFlag::Token);
  if (kind == SyntaxKind::COMMENT) note_comment(count() - 1);
  // For "1.5" at 10 to 13, the pieces ending at 11 and 12 leave `consumed_` alone; the one ending
  // at 13 advances it.
  text_pos_ = end;
  while (!tokens_.is_eof(consumed_) && tokens_.at(consumed_).end <= end) ++consumed_;
}

SyntaxTape TapeBuilder::finish(text::LineIndex line_index) {
  if (!tokens_.is_eof(consumed_)) unreachable("tokens left over after the root finished");
  make_room(1);
  write_whitespace();  // into the root, whose close is pending
  // Closing after the whitespace lets the root's size include it.
  close_pending();
  if (depth_ != 0) platform::internal_failure("unclosed syntax nodes");
  if (next_ == first_) platform::internal_failure("syntax tape has no root");
  entries_.take_written(count());
  entries_.shrink_to_fit();
  // Nodes were recorded children first; sorting puts parents before them.
  std::sort(long_subtrees_.begin(), long_subtrees_.end(),
            [](const LongSubtree& a, const LongSubtree& b) { return a.index < b.index; });
  return SyntaxTape(std::move(line_index), std::move(entries_), std::move(long_subtrees_));
}

}  // namespace varno::parser
