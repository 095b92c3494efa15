#include "varno-ast-syntax/finding_range.hpp"

#include <optional>

#include "varno-ast-syntax/views.hpp"

namespace varno::ast {
namespace {

bool is_leading_trivia(const parser::TapeEntry& entry) {
  if (!entry.is_token()) return entry.kind == SyntaxKind::DANGLING_COMMENT_GROUP;
  return entry.kind == SyntaxKind::WHITESPACE || entry.kind == SyntaxKind::LINE_BREAK ||
         entry.kind == SyntaxKind::COMMENT;
}

bool is_trailing_trivia(const parser::TapeEntry& entry, TrailingComment comment) {
  if (!entry.is_token()) return false;
  return entry.kind == SyntaxKind::WHITESPACE || entry.kind == SyntaxKind::LINE_BREAK ||
         (comment == TrailingComment::Excluded && entry.kind == SyntaxKind::COMMENT);
}

// The last child of `node` that is not trailing trivia.
std::optional<std::uint32_t> last_shown_child(const SyntaxTape& tape, std::uint32_t node, TrailingComment comment) {
  std::optional<std::uint32_t> last;
  for (const std::uint32_t child : tape.children(node)) {
    if (!is_trailing_trivia(tape.entry(child), comment)) last = child;
  }
  return last;
}

}  // namespace

text::Span finding_range(const SyntaxTape& tape, std::uint32_t node, TrailingComment comment) {
  const parser::TapeEntry& entry = tape.entry(node);
  if (entry.is_token()) return tape.span(node);

  std::optional<std::uint32_t> start;
  for (const std::uint32_t child : tape.children(node)) {
    if (!is_leading_trivia(tape.entry(child))) {
      start = tape.entry(child).start;
      break;
    }
  }
  std::optional<std::uint32_t> last = last_shown_child(tape, node, comment);
  if (!start || !last) return tape.span(node);
  // The comment after a key-value's value lies inside the value's node.
  if (comment == TrailingComment::Excluded && !tape.entry(*last).is_token() && is_value_kind(tape.kind(*last))) {
    if (const auto inner = last_shown_child(tape, *last, comment)) last = inner;
  }
  const std::uint32_t end = tape.end(*last);
  return {*start, end < *start ? *start : end};
}

}  // namespace varno::ast
