#pragma once
// Comment handling of the document-tree builder: every comment is checked for
// control characters, and the key and value directives among them ("#",
// optional white space, "varno:") are gathered for the place they belong to.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/expected.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/build_context.hpp"
#include "varno-document/document_tree.hpp"

namespace varno::document_tree {

// The comment's text after its "#", or a ParseCommentError spanning the
// comment when that text holds a control character other than tab
// (below U+0020 except U+0009, or U+007F).
platform::Expected<std::string_view, document::DocumentTreeError> validate_comment(const SyntaxTape& tape,
                                                                                   std::uint32_t comment);

// Checks the comment (its error goes to `errors`) and appends its directive,
// if it is one, to `directives`; a comment that fails the check still counts.
void take_comment(const ast::Comment& comment, document::DirectiveBuffer& directives, Errors& errors);

// The same for every comment of a comment group.
void take_comment_group(const ast::DanglingCommentGroup& group, document::DirectiveBuffer& directives, Errors& errors);

// The same for the comments that open the node's children (the comment lines
// above a key-value or header, those before a value inside its node). Answers
// the index after the last of them (the node's own index when none).
std::uint32_t take_leading_comments(const ast::SyntaxView& node, document::DirectiveBuffer& directives, Errors& errors);

// The same for the comments of a COMMA node: its opening run of trivia
// tokens, then its last token when that is a comment.
void take_comma_comments(const ast::Comma& comma, document::DirectiveBuffer& directives, Errors& errors);

// The node's last token when it is a COMMENT at or after `not_before`.
std::optional<ast::Comment> trailing_comment(const ast::SyntaxView& node, std::uint32_t not_before);

// The first token in the node's subtree whose kind is the node's own: the
// literal of a value node, the text of a key node. Inline for the common node
// that opens with it; the search past other first children is out of line.
std::optional<std::uint32_t> search_own_token(const SyntaxTape& tape, std::uint32_t node);
inline std::optional<std::uint32_t> own_token(const SyntaxTape& tape, std::uint32_t node) {
  const std::uint32_t first = node + 1;
  if (first < tape.subtree_end(node) && tape.is_token(first) && tape.kind(first) == tape.kind(node)) return first;
  return search_own_token(tape, node);
}

// The first child of the given kind.
std::optional<std::uint32_t> child_of_kind(const SyntaxTape& tape, std::uint32_t node, SyntaxKind kind);

// The number of `item` nodes among the children of the node's `group`
// children: what a table or array built from the node will hold at most, so
// that its list is sized once instead of growing entry by entry.
// A template, so that the test on each item is inlined and reads only the
// fields of the entry it looks at.
template <class IsItem>
[[gnu::always_inline]] inline std::size_t count_grouped_items(const SyntaxTape& tape, std::uint32_t node, SyntaxKind group, IsItem is_item) {
  std::size_t count = 0;
  for (const std::uint32_t child : tape.children(node)) {
    if (tape.kind(child) != group) continue;
    for (const std::uint32_t item : tape.children(child)) count += is_item(tape.entry(item)) ? 1 : 0;
  }
  return count;
}

// A list that found nothing stays absent.
inline void adopt(document::DirectiveList& target, const document::DirectiveList& found) {
  if (found && !found->empty()) target = found;
}
inline void adopt(document::TreeArena& arena, document::DirectiveList& target, const document::DirectiveBuffer& found) {
  if (found && !found->empty()) target = document::DirectiveList::hold(arena, found);
}
// The same for one of the directive lists of a table or array, set through
// `set` (ContainerDirectives::set_comment_directives and the like).
using ContainerListSetter = void (document::ContainerDirectives::*)(document::TreeArena&, const document::DirectiveList&);
inline void adopt(document::TreeArena& arena, document::ContainerDirectives& container, ContainerListSetter set,
                  const document::DirectiveList& found) {
  if (found && !found->empty()) (container.*set)(arena, found);
}
inline void adopt(document::TreeArena& arena, document::ContainerDirectives& container, ContainerListSetter set,
                  const document::DirectiveBuffer& found) {
  if (found && !found->empty()) (container.*set)(arena, document::DirectiveList::hold(arena, found));
}

}  // namespace varno::document_tree
