#include "varno-ast-syntax/finding_range.hpp"

#include <optional>

#include "varno-ast-syntax/views.hpp"

namespace varno::ast {
namespace {

bool is_leading_trivia(SyntaxKind kind, bool is_token) {
  if (!is_token) return kind == SyntaxKind::DANGLING_COMMENT_GROUP;
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK || kind == SyntaxKind::COMMENT;
}

bool is_trailing_trivia(SyntaxKind kind, bool is_token, TrailingComment comment) {
  if (!is_token) return false;
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK ||
         (comment == TrailingComment::Excluded && kind == SyntaxKind::COMMENT);
}

// The last child of `node` that is not trailing trivia, and the start of its
// first child that is not leading trivia, in one pass over the children. Both
// are kNone until found: plain words rather than optionals, which the walks
// keep in fewer registers.
struct ShownChildren {
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::uint32_t start = kNone;
  std::uint32_t last = kNone;

  // Takes in the next child, met in text order.
  void see(const parser::TapeEntry& entry, std::uint32_t child, TrailingComment comment) {
    if (start == kNone && !is_leading_trivia(entry.kind, entry.is_token())) start = entry.start;
    if (!is_trailing_trivia(entry.kind, entry.is_token(), comment)) last = child;
  }
};

ShownChildren shown_children(const SyntaxTape& tape, std::uint32_t node, TrailingComment comment) {
  const auto entries = tape.entries();
  ShownChildren shown;
  for (const std::uint32_t child : tape.children(node)) shown.see(entries[child], child, comment);
  return shown;
}

// The range from the shown children of `node`.
text::Span range_of_shown(const SyntaxTape& tape, std::uint32_t node, const ShownChildren& shown,
                          TrailingComment comment) {
  if (shown.start == ShownChildren::kNone || shown.last == ShownChildren::kNone) return tape.span(node);
  std::uint32_t last = shown.last;
  // The comment after a key-value's value lies inside the value's node.
  if (comment == TrailingComment::Excluded && !tape.is_token(last) && is_value_kind(tape.kind(last))) {
    if (const std::uint32_t inner = shown_children(tape, last, comment).last; inner != ShownChildren::kNone) {
      last = inner;
    }
  }
  const std::uint32_t end = tape.end(last);
  return {shown.start, end < shown.start ? shown.start : end};
}

}  // namespace

text::Span finding_range(const SyntaxTape& tape, std::uint32_t node, TrailingComment comment) {
  if (tape.is_token(node)) return tape.span(node);
  return range_of_shown(tape, node, shown_children(tape, node, comment), comment);
}

KeyValueLayout key_value_layout(const SyntaxTape& tape, std::uint32_t key_value) {
  constexpr TrailingComment kComment = TrailingComment::Excluded;
  constexpr std::uint32_t kNone = ShownChildren::kNone;
  KeyValueLayout layout;
  ShownChildren shown;
  std::uint32_t keys = kNone;
  std::uint32_t value = kNone;
  const auto entries = tape.entries();
  for (const std::uint32_t child : tape.children(key_value)) {
    const parser::TapeEntry entry = entries[child];
    shown.see(entry, child, kComment);
    if (entry.is_token()) continue;
    if (keys == kNone && entry.kind == SyntaxKind::KEYS) keys = child;
    if (value == kNone && is_value_kind(entry.kind)) value = child;
  }
  if (keys != kNone) layout.keys = keys;
  if (value != kNone) layout.value = value;
  layout.range = tape.is_token(key_value) ? tape.span(key_value) : range_of_shown(tape, key_value, shown, kComment);
  return layout;
}

}  // namespace varno::ast
