/*
 * Decides the comma edits of a single item from the tape alone: add a missing comma, or move the
 * item's trailing comment behind its comma. A moved comment always gives a Remove first and an
 * Insert last, and the callers in the group reorder recognise the move by that leading Remove. The
 * small predicates on commas and comments are shared with that reorder.
 */
#include "varno-formatter/editor/rule/comma_trailing_comment.hpp"

#include <string>

#include "platform/unicode.hpp"

namespace varno::editor {
namespace {

using lexer::SyntaxKind;

bool is_trivia(SyntaxKind kind) {
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK || kind == SyntaxKind::COMMENT;
}

// The "," token of a COMMA node; the node always holds one.
text::Span comma_token_span(const ast::Comma& comma) {
  // The node can hold trivia and a comment besides the comma, so the token has to be searched for.
  for (const std::uint32_t child : comma.children()) {
    const parser::TapeEntry& entry = comma.tape().entry(child);
    if (entry.is_token() && entry.kind == SyntaxKind::COMMA) return comma.tape().span(child);
  }
  return comma.span();
}

// "," and the comment's text, with nothing between.
std::string comma_then(const ast::Comment& comment) {
  std::string text(1, ',');
  text += comment.source_text();
  return text;
}

}  // namespace

std::optional<ast::Comment> trailing_comment(const parser::SyntaxTape& tape, std::uint32_t node) {
  const std::optional<parser::SyntaxElement> last = tape.last_token(node);
  if (!last) return std::nullopt;
  return ast::cast<ast::Comment>(*last);
}

bool ends_in_comment_read_as_separated(const parser::SyntaxTape& tape, std::uint32_t node) {
  const std::optional<ast::Comment> comment = trailing_comment(tape, node);
  if (!comment) return false;
  const std::string_view text = comment->source_text();
  if (text.empty()) return false;
  // Steps back to the first byte of the last character, so that a character of several bytes is
  // decoded whole. For one of three bytes, `start` moves back two.
  std::size_t start = text.size() - 1;
  while (start > 0 && platform::is_utf8_continuation(static_cast<unsigned char>(text[start]))) --start;
  const char32_t last = platform::decode_utf8(text, start).code_point;
  return platform::is_white_space(last) || last == U',';
}

bool comma_carries_comment(const ast::Comma& comma) {
  for (const std::uint32_t child : comma.children()) {
    const SyntaxKind kind = comma.tape().kind(child);
    // Stops at the comma itself; a comment behind it is found by the last-token test below.
    if (!is_trivia(kind)) break;
    if (kind == SyntaxKind::COMMENT) return true;
  }
  return trailing_comment(comma.tape(), comma.index()).has_value();
}

bool comma_ends_its_line(const ast::Comma& comma) {
  const std::string_view rest = comma.tape().source().substr(comma.span().end);
  const std::size_t text = rest.find_first_not_of(" \t");
  // The end of the source counts as a line end too, but a carriage return without a line feed does
  // not.
  return text == std::string_view::npos || rest[text] == '\n' || rest.substr(text).starts_with("\r\n");
}

std::vector<Change> comma_trailing_comment(const parser::SyntaxTape& tape, std::uint32_t item,
                                           const std::optional<ast::Comma>& comma, bool needs_comma) {
  const std::optional<ast::Comment> comment = trailing_comment(tape, item);
  const text::Span item_span = tape.span(item);
  std::vector<Change> changes;
  if (comma) {
    // With a comment already on the comma, both stay where they are, as the two cannot share the
    // place behind it.
    if (!comment || comma_carries_comment(*comma)) return changes;
    const text::Span removed = comma_ends_its_line(*comma) ? comma->span() : comma_token_span(*comma);
    changes.push_back(Remove{comment->span()});
    // For an item `1 # a` with its comma on the next line, the comment goes and `,# a` is put
    // after the item.
    changes.push_back(Insert{removed, comma_then(*comment), item_span});
    return changes;
  }
  // Governs only the adding of a comma; one already written is kept whatever `needs_comma` says.
  if (!needs_comma) return changes;
  if (comment) {
    changes.push_back(Remove{comment->span()});
    changes.push_back(Insert{std::nullopt, comma_then(*comment), item_span});
  } else {
    changes.push_back(Insert{std::nullopt, ",", item_span});
  }
  return changes;
}

}  // namespace varno::editor
