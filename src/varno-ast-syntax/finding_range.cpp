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

// The last child of `node` that is not trailing trivia, and the start of its
// first child that is not leading trivia, in one pass over the children.
struct ShownChildren {
  std::optional<std::uint32_t> start;
  std::optional<std::uint32_t> last;

  // Takes in the next child, met in text order.
  void see(const parser::TapeEntry& entry, std::uint32_t child, TrailingComment comment) {
    if (!start && !is_leading_trivia(entry)) start = entry.start;
    if (!is_trailing_trivia(entry, comment)) last = child;
  }
};

ShownChildren shown_children(const SyntaxTape& tape, std::uint32_t node, TrailingComment comment) {
  const auto entries = tape.entries();
  ShownChildren shown;
  for (std::uint32_t child = node + 1, end = tape.entry(node).subtree_end; child < end;
       child = entries[child].subtree_end) {
    shown.see(entries[child], child, comment);
  }
  return shown;
}

// The range from the shown children of `node`.
text::Span range_of_shown(const SyntaxTape& tape, std::uint32_t node, const ShownChildren& shown,
                          TrailingComment comment) {
  if (!shown.start || !shown.last) return tape.span(node);
  std::uint32_t last = *shown.last;
  // The comment after a key-value's value lies inside the value's node.
  if (comment == TrailingComment::Excluded && !tape.entry(last).is_token() && is_value_kind(tape.kind(last))) {
    if (const auto inner = shown_children(tape, last, comment).last) last = *inner;
  }
  const std::uint32_t end = tape.end(last);
  return {*shown.start, end < *shown.start ? *shown.start : end};
}

}  // namespace

text::Span finding_range(const SyntaxTape& tape, std::uint32_t node, TrailingComment comment) {
  const parser::TapeEntry& entry = tape.entry(node);
  if (entry.is_token()) return tape.span(node);
  return range_of_shown(tape, node, shown_children(tape, node, comment), comment);
}

KeyValueLayout key_value_layout(const SyntaxTape& tape, std::uint32_t key_value) {
  constexpr TrailingComment kComment = TrailingComment::Excluded;
  const auto entries = tape.entries();
  KeyValueLayout layout;
  ShownChildren shown;
  for (std::uint32_t child = key_value + 1, end = tape.entry(key_value).subtree_end; child < end;
       child = entries[child].subtree_end) {
    const parser::TapeEntry& entry = entries[child];
    shown.see(entry, child, kComment);
    if (entry.is_token()) continue;
    if (!layout.keys && entry.kind == SyntaxKind::KEYS) layout.keys = child;
    if (!layout.value && is_value_kind(entry.kind)) layout.value = child;
  }
  layout.range = tape.entry(key_value).is_token() ? tape.span(key_value)
                                                  : range_of_shown(tape, key_value, shown, kComment);
  return layout;
}

}  // namespace varno::ast
