#include "varno-formatter/editor/edit/root.hpp"

#include <string>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-formatter/editor/rule/root_table_keys_order.hpp"

namespace varno::editor {
namespace {

using lexer::SyntaxKind;

// The leading comments of the document's first element, when the document
// does not open with a comment group of its own.
std::vector<ast::Comment> first_element_head_comments(const ast::Root& root) {
  for (const std::uint32_t child : root.children()) {
    const SyntaxKind kind = root.tape().kind(child);
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK) continue;
    if (kind == SyntaxKind::DANGLING_COMMENT_GROUP) return {};
    break;
  }
  return root.first_item_leading_comments();
}

// Head comments written directly above the first element, one of which is a
// "#:schema" or "#:varno " comment, move to the top as a group of their own.
Changes move_head_comments(const ast::Root& root, const EditContext& context) {
  const std::vector<ast::Comment> comments = first_element_head_comments(root);
  bool directive = false;
  for (const ast::Comment& comment : comments) {
    directive = directive || comment.varno_directive() || comment.schema_directive_url(context.source_path);
  }
  if (!directive) return {};
  std::string text;
  for (const ast::Comment& comment : comments) {
    if (!text.empty()) text += '\n';
    text += comment.source_text();
  }
  text += "\n\n";
  Changes changes;
  changes.push_back(Prepend{std::move(text)});
  for (const ast::Comment& comment : comments) changes.push_back(Remove{comment.span()});
  return changes;
}

}  // namespace

Changes edit_root(const ast::Root& root, const EditContext& context, const CurrentSchema* root_schema) {
  Changes changes = move_head_comments(root, context);
  // The schema of a "#:schema" head comment joins here, when the caller gave
  // no root schema: the last such comment of the head names it, and a schema
  // that cannot be loaded leaves the root without one.
  const parser::SyntaxTape& tape = root.tape();
  AccessorPath root_path;
  const EditPlace place{TreeValue(context.document_tree), root_path, root_schema};

  std::vector<ast::KeyValueGroup> groups;
  ast::ChildIter body(root);
  while (const auto group = ast::next_body_group(body)) {
    const auto* key_values = std::get_if<ast::KeyValueGroup>(&*group);
    if (!key_values) continue;
    for (const ast::KeyValue key_value : key_values->key_values()) {
      append_changes(changes, edit_key_value(context, key_value, place));
    }
    groups.push_back(*key_values);
  }

  std::vector<RootHeader> headers;
  std::vector<HeaderDirective> header_directives;
  for (const std::uint32_t child : root.children()) {
    HeaderEdit edit;
    if (const auto table = ast::cast<ast::Table>(tape, child)) {
      edit = edit_table(context, *table, root_schema);
    } else if (const auto array_of_table = ast::cast<ast::ArrayOfTable>(tape, child)) {
      edit = edit_array_of_table(context, *array_of_table, root_schema);
    } else {
      continue;
    }
    append_changes(changes, std::move(edit.changes));
    const DirectiveKeysOrder order = directive_keys_order(edit.directive);
    if (edit.path && (order.disabled || order.order)) header_directives.push_back({*edit.path, order});
    headers.push_back({child, edit.path ? std::move(*edit.path) : AccessorPath{}});
  }

  const std::optional<SortOptions> directive =
      read_table_keys_order_option(comment_directive::root_directive_comments(root));
  append_changes(changes,
                 root_table_keys_order(context, tape, groups, headers, header_directives, directive, root_schema));
  return changes;
}

}  // namespace varno::editor
