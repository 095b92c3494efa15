/*
 * Walks comments on the syntax tape for the builders of values and tables, and finds single tokens
 * or children of a node there. Comments reach take_comment, which puts errors and directives into
 * two separate lists owned by the caller, so calls must follow the order in which those should
 * appear. Leading comments are taken first, since the index that walk returns tells
 * trailing_comment where to start.
 */
#include "varno-document-tree-syntax/support.hpp"

#include "varno-toml-text/decode.hpp"

namespace varno::document_tree {

platform::Expected<std::string_view, document::DocumentTreeError> validate_comment(const SyntaxTape& tape,
                                                                                   std::uint32_t comment) {
  const std::string_view text = tape.source_text(comment).substr(1);
  // A comment may hold what a single-line string may, tabs and all.
  if (!toml_text::check_string_chars(text, false)) {
    return platform::unexpected(document::DocumentTreeError::parse_comment(tape.span(comment)));
  }
  return text;
}

void take_comment(const ast::Comment& comment, document::DirectiveBuffer& directives, Errors& errors) {
  if (auto checked = validate_comment(comment.tape(), comment.index()); !checked) {
    errors.push_back(std::move(checked.error()));
  }
  if (auto directive = comment.varno_colon_directive()) {
    // The buffer is made at the first directive, so an unset buffer means that none was found.
    if (!directives) directives.emplace();
    directives->push_back(std::move(*directive));
  }
}

void take_comment_group(const ast::DanglingCommentGroup& group, document::DirectiveBuffer& directives, Errors& errors) {
  for (const ast::Comment comment : group.comments()) take_comment(comment, directives, errors);
}

std::uint32_t take_leading_comments(const ast::SyntaxView& node, document::DirectiveBuffer& directives, Errors& errors) {
  // The comments of ast::leading_comments, taken as the walk meets them rather
  // than gathered into a list first.
  const SyntaxTape& tape = node.tape();
  std::uint32_t after = node.index();
  for (const std::uint32_t child : tape.children(node.index())) {
    const parser::TapeEntry& entry = tape.entry(child);
    // A child node ends the run, as comments inside it are not this node's leading ones.
    if (!entry.is_token()) break;
    if (entry.kind == SyntaxKind::COMMENT) {
      take_comment(ast::Comment(tape, child), directives, errors);
      // A token fills one entry, so with a lone comment at 11 in node 10 this gives 12, and
      // trailing_comment(node, 12) does not take that comment a second time.
      after = child + 1;
    } else if (entry.kind != SyntaxKind::WHITESPACE && entry.kind != SyntaxKind::LINE_BREAK) {
      break;
    }
  }
  return after;
}

void take_comma_comments(const ast::Comma& comma, document::DirectiveBuffer& directives, Errors& errors) {
  // Most commas hold no comment at all: a scan of their few entries settles
  // that before the walks for leading and trailing comments.
  if (!ast::has_comment(comma)) return;
  const std::uint32_t after = take_leading_comments(comma, directives, errors);
  if (const auto last = trailing_comment(comma, after)) take_comment(*last, directives, errors);
}

std::optional<ast::Comment> trailing_comment(const ast::SyntaxView& node, std::uint32_t not_before) {
  const auto last = node.tape().last_token(node.index());
  if (!last || last->kind() != SyntaxKind::COMMENT || last->index < not_before) return std::nullopt;
  return ast::Comment(node.tape(), last->index);
}

std::optional<std::uint32_t> search_own_token(const SyntaxTape& tape, std::uint32_t node) {
  const SyntaxKind kind = tape.kind(node);
  for (std::uint32_t i = node + 1, end = tape.subtree_end(node); i < end; ++i) {
    // The token test passes over nested nodes of the same kind, which the scan also meets because
    // it covers the whole subtree in tape order.
    if (tape.is_token(i) && tape.kind(i) == kind) return i;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> child_of_kind(const SyntaxTape& tape, std::uint32_t node, SyntaxKind kind) {
  // Direct children only, so a bracket of a nested array is not mistaken for the outer one's.
  for (const std::uint32_t child : tape.children(node)) {
    if (tape.kind(child) == kind) return child;
  }
  return std::nullopt;
}

}  // namespace varno::document_tree
