/*
 * Gathers the head directives of a document, has them read together against the `Document` schema,
 * and turns the resulting table into a record that travels with the findings.
 */
#include "varno-validator/comment_directive/document.hpp"

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-validator/comment_directive/content.hpp"

namespace varno::directive {
namespace {

std::vector<CommentDirectiveText> head_directive_comments(const ast::Root& root) {
  std::vector<CommentDirectiveText> directives;
  ast::ChildIter iter(root);
  while (auto directive = ast::next_document_comment_directive(iter)) directives.push_back(std::move(*directive));
  // One directive found by the iterator is enough to skip the leading comments below, so the two
  // places are not mixed.
  if (!directives.empty()) return directives;
  for (const ast::Comment& comment : root.first_item_leading_comments()) {
    if (auto directive = comment.varno_directive()) directives.push_back(std::move(*directive));
  }
  return directives;
}

}  // namespace

DocumentDirectives load_document_directives(const ast::Root& root) {
  const std::vector<CommentDirectiveText> directives = head_directive_comments(root);
  if (directives.empty()) return {};
  DirectiveContent read = read_directive_content(directives, DirectiveKind::Document);
  DocumentDirectives result{std::nullopt, std::move(read.diagnostics)};
  // The findings are already in `result`, so they reach the caller even without a table to read.
  if (read.table) result.content = comment_directive::read_document_directive_content(*read.table);
  return result;
}

}  // namespace varno::directive
