#include "varno-parser/builder.hpp"

#include "platform/huge_pages.hpp"

namespace varno::parser {
namespace {

[[noreturn]] void unreachable(const char* what) {
  platform::internal_failure(std::string("internal error: entered unreachable code: ") + what);
}

}  // namespace

TapeBuilder::TapeBuilder(const lexer::Lexed& lexed)
    : tokens_(lexed.tokens), last_(static_cast<std::uint32_t>(lexed.tokens.size() - 1)) {
  // Every token becomes one entry, and documents hold about two nodes for every
  // three tokens; a text with more nodes grows the array.
  const std::size_t tokens = lexed.tokens.size() + lexed.whitespace_count;
  entries_.reserve(tokens + tokens * 3 / 4);
  token_entries_.reserve(tokens);
  platform::advise_huge_pages(entries_);
  platform::advise_huge_pages(token_entries_);
  open_.reserve(64);
}

void TapeBuilder::misplaced_finish() {
  platform::internal_failure("finish_node without start_node");
}

void TapeBuilder::misplaced_token() { unreachable("token out of order"); }

void TapeBuilder::split_piece(SyntaxKind kind, std::uint32_t start, std::uint32_t end) {
  close_pending();
  if (open_.empty()) misplaced_token();
  if (tokens_[consumed_].start <= start) write_whitespace();
  write(kind, start, end, ElementFlag::Token);
  while (consumed_ < last_ && tokens_[consumed_].end <= end) ++consumed_;
}

SyntaxTape TapeBuilder::finish(text::LineIndex line_index) {
  if (consumed_ != last_) unreachable("tokens left over after the root finished");
  write_whitespace();  // into the root, whose close is pending
  close_pending();
  if (!open_.empty()) platform::internal_failure("unclosed syntax nodes");
  if (entries_.empty()) platform::internal_failure("syntax tape has no root");
  // Trimming copies the whole array: worth it only when much of it is unused.
  if (entries_.capacity() > entries_.size() + entries_.size() / 2) entries_.shrink_to_fit();
  if (token_entries_.capacity() > token_entries_.size() + token_entries_.size() / 2) {
    token_entries_.shrink_to_fit();
  }
  return SyntaxTape(std::move(line_index), std::move(entries_), std::move(token_entries_));
}

}  // namespace varno::parser
