#include "varno-parser/builder.hpp"

#include <cstring>

#include "platform/internal_error.hpp"

namespace varno::parser {
namespace {

[[noreturn]] void unreachable(const char* what) {
  platform::internal_failure(std::string("internal error: entered unreachable code: ") + what);
}

// A node's close waits for the next event, so whitespace after its last token
// is written once it is closed, into an enclosing node; whitespace before a
// node is written before the node opens. Together this places every WHITESPACE
// token outside the nodes it borders.
class TapeBuilder {
 public:
  TapeBuilder(std::string_view text, const lexer::Lexed& lexed,
              std::span<const SplitToken> split_tokens)
      : text_(text),
        tokens_(lexed.tokens),
        last_(static_cast<std::uint32_t>(lexed.tokens.size() - 1)),
        split_tokens_(split_tokens) {}

  void reserve(std::span<const Event> events, std::uint32_t whitespace_count) {
    std::size_t nodes = 0;
    std::size_t tokens = whitespace_count;
    for (const Event event : events) {
      nodes += event.tag() == Event::Tag::Start;
      tokens += event.tag() == Event::Tag::Token;
    }
    entries_.reserve(nodes + tokens);
    token_entries_.reserve(tokens);
  }

  void handle(Event event) {
    switch (event.tag()) {
      case Event::Tag::Start:
        if (event.kind() == SyntaxKind::TOMBSTONE) return;  // a node never given a kind
        close_pending();
        if (!entries_.empty()) write_whitespace();  // not before the root
        open_node(event.kind());
        return;
      case Event::Tag::Token:
        if (entries_.empty()) unreachable("token before the first node");
        close_pending();
        if (event.is_split_piece()) {
          split_piece(event);
        } else {
          plain_token(event);
        }
        return;
      case Event::Tag::Finish:
        if (entries_.empty()) unreachable("finish before the first node");
        close_pending();
        close_is_pending_ = true;
        return;
    }
    unreachable("event with tag 3");
  }

  SyntaxTape finish(text::LineIndex line_index) {
    if (consumed_ != last_) unreachable("tokens left over after the last event");
    write_whitespace();  // into the root, whose close is pending
    close_pending();
    if (!open_.empty()) platform::internal_failure("unclosed syntax nodes");
    if (entries_.empty()) platform::internal_failure("syntax tape has no root");
    return SyntaxTape(std::move(line_index), std::move(entries_), std::move(token_entries_));
  }

 private:
  void write(SyntaxKind kind, std::uint32_t start, std::uint32_t end, ElementFlag flag) {
    const auto index = static_cast<std::uint32_t>(entries_.size());
    const std::int32_t parent = open_.empty() ? -1 : static_cast<std::int32_t>(open_.back());
    std::int32_t previous = -1;
    if (!last_child_.empty()) {
      previous = last_child_.back();
      last_child_.back() = static_cast<std::int32_t>(index);
    }
    entries_.push_back({start, end, parent, index + 1, previous, kind, flag});
    if (flag != ElementFlag::Node) token_entries_.push_back(index);
    text_pos_ = end;
  }

  void write_token(SyntaxKind kind, std::uint32_t start, std::uint32_t end) {
    ElementFlag flag = ElementFlag::Token;
    if ((kind == SyntaxKind::BASIC_STRING || kind == SyntaxKind::MULTI_LINE_BASIC_STRING) &&
        std::memchr(text_.data() + start, '\\', end - start) != nullptr) {
      flag = ElementFlag::EscapedToken;
    }
    write(kind, start, end, flag);
  }

  // The lexer keeps whitespace out of its tokens: whatever lies between the
  // last entry written and the next token not yet written is one WHITESPACE run.
  void write_whitespace() {
    const std::uint32_t next = tokens_[consumed_].start;
    if (text_pos_ < next) write(SyntaxKind::WHITESPACE, text_pos_, next, ElementFlag::Token);
  }

  void open_node(SyntaxKind kind) {
    const auto index = static_cast<std::uint32_t>(entries_.size());
    write(kind, text_pos_, text_pos_, ElementFlag::Node);
    open_.push_back(index);
    last_child_.push_back(-1);
  }

  void close_pending() {
    if (!close_is_pending_) return;
    close_is_pending_ = false;
    if (open_.empty()) platform::internal_failure("finish_node without start_node");
    TapeEntry& node = entries_[open_.back()];
    open_.pop_back();
    last_child_.pop_back();
    node.subtree_end = static_cast<std::uint32_t>(entries_.size());
    node.end = text_pos_;
  }

  void plain_token(Event event) {
    const std::uint32_t first = event.first_token();
    const std::uint32_t count = event.token_count();
    if (first < consumed_ || count == 0 || first + count > last_) {
      unreachable("token event out of order");
    }
    while (consumed_ < first) {  // tokens the grammar passed over keep their kinds
      write_whitespace();
      const lexer::LexedToken& skipped = tokens_[consumed_++];
      write_token(skipped.kind, skipped.start, skipped.end);
    }
    write_whitespace();
    write_token(event.kind(), tokens_[first].start, tokens_[first + count - 1].end);
    consumed_ = first + count;
  }

  void split_piece(Event event) {
    const std::uint32_t index = event.first_token();
    if (index >= split_tokens_.size()) unreachable("split piece out of range");
    const SplitToken& piece = split_tokens_[index];
    if (tokens_[consumed_].start <= piece.start) write_whitespace();
    write_token(event.kind(), piece.start, piece.end);
    while (consumed_ < last_ && tokens_[consumed_].end <= piece.end) ++consumed_;
  }

  std::string_view text_;
  std::span<const lexer::LexedToken> tokens_;  // ends with EOF
  std::uint32_t last_;                         // the index of EOF
  std::span<const SplitToken> split_tokens_;
  std::vector<TapeEntry> entries_;
  std::vector<std::uint32_t> token_entries_;
  std::vector<std::uint32_t> open_;        // the open nodes, innermost last
  std::vector<std::int32_t> last_child_;   // each open node's last child so far
  std::uint32_t consumed_ = 0;             // the first lexer token not yet written
  std::uint32_t text_pos_ = 0;             // the end of the last entry written
  bool close_is_pending_ = false;
};

}  // namespace

SyntaxTape build_tape(text::LineIndex line_index, const lexer::Lexed& lexed,
                      std::span<const Event> events, std::span<const SplitToken> split_tokens) {
  TapeBuilder builder(line_index.text(), lexed, split_tokens);
  builder.reserve(events, lexed.whitespace_count);
  for (const Event event : events) builder.handle(event);
  return builder.finish(std::move(line_index));
}

}  // namespace varno::parser
