#include "varno-formatter/format/comma.hpp"

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/value.hpp"

namespace varno::format {
namespace {

// The line ending, the comments above the comma, indentation and ",".
void write_comma_line(FormatContext& context, std::span<const ast::Comment> comments) {
  context.write_line_ending();
  format_leading_comments(context, comments);
  context.write_indent();
  context.write_str(",");
}

// The trailing comment of a body comma that is not written: one without
// comments above it, after a key-value without a trailing comment of its own.
std::optional<ast::Comment> moved_comment(const ast::Comma& comma, bool key_value_has_trailing_comment) {
  if (key_value_has_trailing_comment || !leading_comments_of(comma).empty()) return std::nullopt;
  return ast::trailing_comment_after(comma, lexer::SyntaxKind::COMMA);
}

}  // namespace

void format_element_comma(FormatContext& context, const ast::Comma& comma, bool element_has_trailing_comment,
                          std::optional<std::uint64_t> comment_column) {
  // Most commas are a node holding the "," alone, with no comment above or
  // after it: the comma goes on the element's line.
  if (!element_has_trailing_comment && comma.tape().subtree_end(comma.index()) == comma.index() + 2) {
    context.write_str(",");
    return;
  }
  const std::vector<ast::Comment> above = leading_comments_of(comma);
  if (!above.empty() || element_has_trailing_comment) {
    write_comma_line(context, above);
  } else {
    context.write_str(",");
  }
  if (const auto trailing = ast::trailing_comment_after(comma, lexer::SyntaxKind::COMMA)) {
    format_aligned_trailing_comment(context, *trailing, comment_column);
  }
}

void format_body_comma(FormatContext& context, const ast::Comma& comma, bool key_value_has_trailing_comment,
                       std::optional<std::uint64_t> comment_column) {
  if (const auto moved = moved_comment(comma, key_value_has_trailing_comment)) {
    format_aligned_trailing_comment(context, *moved, comment_column);
    return;
  }
  const std::vector<ast::Comment> above = leading_comments_of(comma);
  const auto trailing = ast::trailing_comment_after(comma, lexer::SyntaxKind::COMMA);
  if (!above.empty() || trailing) write_comma_line(context, above);
  if (trailing) format_aligned_trailing_comment(context, *trailing, comment_column);
}

std::optional<ast::Comment> comment_moved_onto_value(const ast::SyntaxView& value) {
  const parser::SyntaxTape& tape = value.tape();
  // The key-value holding the value: the nearest entry before it one level up.
  // Few entries lie between them (the keys, "=", white space and the comment
  // lines above the key-value).
  const std::uint16_t depth = value.entry().depth;
  if (depth == 0) return std::nullopt;
  std::uint32_t key_value = value.index() - 1;
  while (tape.entry(key_value).depth >= depth) --key_value;
  if (tape.kind(key_value) != lexer::SyntaxKind::KEY_VALUE) return std::nullopt;
  auto next = tape.next_sibling(key_value);
  while (next && tape.kind(*next) == lexer::SyntaxKind::WHITESPACE) next = tape.next_sibling(*next);
  const auto comma = next ? ast::cast<ast::Comma>(tape, *next) : std::nullopt;
  if (!comma) return std::nullopt;
  // Only a comma after a key-value: the parent links are built for this alone.
  const auto group = tape.parent(key_value);
  if (!group || tape.kind(*group) != lexer::SyntaxKind::KEY_VALUE_GROUP) return std::nullopt;
  return moved_comment(*comma, value_trailing_comment(value).has_value());
}

}  // namespace varno::format
