#pragma once
// Comments: how one comment's text is written under the comment style, and the
// three spots comments occupy in a layout: own lines above a node (leading),
// own lines attached to nothing (dangling groups), and after code at a line's
// end (trailing). Directive comments ("#:varno ", "# varno: ") have
// their TOML content laid out again.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// Writes the comment's text, without indentation or line ending. `collapse` is
// on for the first line of a block and for trailing comments: the white space
// after "#" then shrinks to one space; on later lines of a block it is kept.
void format_comment(FormatContext& context, const ast::Comment& comment, bool collapse);

// Each comment on a line of its own, followed by a line ending. Nothing in
// measure mode.
void format_leading_comments(FormatContext& context, std::span<const ast::Comment> comments);
// Whether a comment stands among the tokens a node starts with (white space,
// line breaks and comments), as ast::leading_comments reads them: most nodes
// start with a child node (keys, a value), a bracket, a comma or a line break
// and no comment, and no list of comments need be made for them. A token is
// an entry of its own, so the children are read entry by entry. Inline: it
// is asked for every node laid out, and answers after an entry or two.
inline bool starts_with_comment(const ast::SyntaxView& node) {
  const parser::SyntaxTape& tape = node.tape();
  const std::uint32_t end = tape.subtree_end(node.index());
  for (std::uint32_t i = node.index() + 1; i < end && tape.is_token(i); ++i) {
    const lexer::SyntaxKind kind = tape.kind(i);
    if (kind == lexer::SyntaxKind::COMMENT) return true;
    if (kind != lexer::SyntaxKind::WHITESPACE && kind != lexer::SyntaxKind::LINE_BREAK) return false;
  }
  return false;
}

// `ast::leading_comments` of `node`, looked for only when its first child
// could begin them.
std::vector<ast::Comment> leading_comments_of(const ast::SyntaxView& node);
// `format_leading_comments` of the comments at the start of `node`.
inline void format_leading_comments_of(FormatContext& context, const ast::SyntaxView& node) {
  if (context.measure_mode() || !starts_with_comment(node)) return;
  format_leading_comments(context, ast::leading_comments(node));
}

// The comments of the group one per line, with no line ending after the last.
// Nothing in measure mode.
void format_dangling_comment_group(FormatContext& context, const ast::DanglingCommentGroup& group);

// Writes the gap before a trailing comment, then the comment; skipped while
// measuring.
void format_trailing_comment(FormatContext& context, const ast::Comment& comment);

// The directive content laid out as a TOML document on one line; content that
// does not parse comes back with spaces and tabs trimmed at both ends.
std::string format_directive_content(FormatContext& context, std::string_view content);

}  // namespace varno::format
