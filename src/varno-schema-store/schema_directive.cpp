/*
 * Scans the document's children from the top, passing over blank space and looking through
 * dangling comment groups, and tries the first item's leading comments only if that scan gave
 * nothing.
 */
#include "varno-schema-store/schema_directive.hpp"

namespace varno::schema_store {

std::optional<ast::SchemaDirectiveUrl> find_schema_directive(const ast::Root& root,
                                                              std::optional<std::string_view> source_path) {
  using lexer::SyntaxKind;
  const auto& tape = root.tape();
  for (const std::uint32_t child : root.children()) {
    const SyntaxKind kind = tape.entry(child).kind;
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK) continue;
    // Any other child ends the head, so comment groups further down are not searched.
    if (kind != SyntaxKind::DANGLING_COMMENT_GROUP) break;
    for (const auto comment : ast::DanglingCommentGroup(tape, child).comments()) {
      if (auto url = comment.schema_directive_url(source_path)) return url;
    }
  }
  for (const auto& comment : root.first_item_leading_comments()) {
    if (auto url = comment.schema_directive_url(source_path)) return url;
  }
  return std::nullopt;
}

}  // namespace varno::schema_store
