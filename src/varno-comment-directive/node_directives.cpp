/*
 * Collects the directives from the comments around a header, the document root, an inline table or
 * an array. Every comment goes through push_directive, which keeps only those that yield a
 * directive. The lists are built from the outside in: leading comments first, then the one
 * trailing a header or the key-value, then those just inside. Inline tables and arrays share the
 * same helpers and differ in the functions that find their opening comments and groups.
 */
#include "varno-comment-directive/node_directives.hpp"

#include "varno-ast-syntax/child_iter.hpp"

namespace varno::comment_directive {
namespace {

void push_directive(const ast::Comment& comment, std::vector<CommentDirectiveText>& directives) {
  if (auto directive = comment.varno_colon_directive()) directives.push_back(std::move(*directive));
}

// The caller supplies the step function because headers, inline tables and arrays each find their
// groups differently. It advances `iter` by reference, and the first empty result ends the loop.
template <class NextGroup>
void push_group_directives(ast::ChildIter& iter, NextGroup next_group, std::vector<CommentDirectiveText>& directives) {
  while (const auto group = next_group(iter)) {
    for (const ast::Comment comment : group->comments()) push_directive(comment, directives);
  }
}

// The comment after the opening bracket or brace, then those of the dangling
// comment groups that open the inside.
template <class NextGroup>
void push_inside_directives(ast::OpeningComments opening, NextGroup next_group,
                            std::vector<CommentDirectiveText>& directives) {
  // `opening` is taken by value, so its `inside` iterator can be advanced here without touching
  // the caller's.
  if (opening.comment) push_directive(*opening.comment, directives);
  push_group_directives(opening.inside, next_group, directives);
}

// Those that the key-value holding the value carries, when there is one.
std::vector<CommentDirectiveText> parent_key_value_directives(const ast::SyntaxView& value) {
  std::vector<CommentDirectiveText> directives;
  const auto parent = value.tape().parent(value.index());
  // A value with no parent, or whose parent is no key-value, such as an element of an array, gives
  // an empty list; the callers then add only what stands inside the value.
  if (!parent) return directives;
  const auto key_value = ast::cast<ast::KeyValue>(value.tape(), *parent);
  if (!key_value) return directives;
  for (const ast::Comment& comment : ast::leading_comments(*key_value)) push_directive(comment, directives);
  // A trailing comment is looked for as the key-value's last token. When that token is something
  // else, the cast gives nothing and no directive is added.
  if (const auto last = key_value->tape().last_token(key_value->index())) {
    if (const auto comment = ast::cast<ast::Comment>(*last)) push_directive(*comment, directives);
  }
  return directives;
}

}  // namespace

std::vector<CommentDirectiveText> header_directive_comments(const ast::SyntaxView& header, lexer::SyntaxKind closing) {
  std::vector<CommentDirectiveText> directives;
  for (const ast::Comment& comment : ast::leading_comments(header)) push_directive(comment, directives);
  if (const auto comment = ast::trailing_comment_after(header, closing)) push_directive(*comment, directives);
  // Walks the header node's own children from the start, separately from the leading and trailing
  // comments gathered above.
  ast::ChildIter body(header.tape(), header.index());
  push_group_directives(body, ast::next_table_header_dangling_comment_group, directives);
  return directives;
}

std::vector<CommentDirectiveText> root_directive_comments(const ast::Root& root) {
  std::vector<CommentDirectiveText> directives;
  ast::ChildIter children(root);
  while (const auto comment = ast::next_head_comment(children)) push_directive(*comment, directives);
  return directives;
}

// Leaves out what the enclosing key-value carries, unlike inline_table_directive_comments, which
// puts those directives in front of the same inner ones.
std::vector<CommentDirectiveText> inline_table_inner_directive_comments(const ast::InlineTable& table) {
  std::vector<CommentDirectiveText> directives;
  push_inside_directives(ast::inline_table_brace_start_comments(table), ast::inline_table_dangling_comment_groups_next,
                         directives);
  return directives;
}

std::vector<CommentDirectiveText> inline_table_directive_comments(const ast::InlineTable& table) {
  std::vector<CommentDirectiveText> directives = parent_key_value_directives(table);
  push_inside_directives(ast::inline_table_brace_start_comments(table), ast::inline_table_dangling_comment_groups_next,
                         directives);
  return directives;
}

// Built like the inline table's list: the key-value's directives come first, then the comment
// after the bracket, then the leading dangling groups.
std::vector<CommentDirectiveText> array_directive_comments(const ast::Array& array) {
  std::vector<CommentDirectiveText> directives = parent_key_value_directives(array);
  push_inside_directives(ast::array_bracket_start_comments(array), ast::next_array_leading_dangling_comment_group,
                         directives);
  return directives;
}

}  // namespace varno::comment_directive
