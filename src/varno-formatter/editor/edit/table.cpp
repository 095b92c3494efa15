#include <string>
#include <utility>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-formatter/editor/edit/dispatch.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-formatter/editor/rule/table_keys_order.hpp"

namespace varno::editor {
namespace {

using lexer::SyntaxKind;

// The key-value groups of a header's body at the table's place: each
// key-value edited, then the group ordered.
template <class Header, class NextBodyGroup>
Changes edit_body(const EditContext& context, const Header& header, const EditPlace& place,
                  const std::optional<SortOptions>& directive, NextBodyGroup next_body_group) {
  Changes changes;
  ast::ChildIter body(header);
  while (const auto group = next_body_group(body)) {
    const auto* key_values = std::get_if<ast::KeyValueGroup>(&*group);
    if (!key_values) continue;
    ast::ChildIter pairs(*key_values);
    while (const auto pair = ast::next_key_value_with_comma(pairs)) {
      append_changes(changes, edit_key_value(context, pair->key_value, place));
    }
    append_changes(changes, table_keys_order_change(context, *key_values, place, directive));
  }
  return changes;
}

// The two header kinds differ only in how their path is read, their closing
// bracket and the walk of their body.
template <class Header, class NextBodyGroup>
HeaderEdit edit_header(const EditContext& context, const Header& header, std::optional<AccessorPath> header_path,
                       const CurrentSchema* root_schema, SyntaxKind closing, NextBodyGroup next_body_group) {
  HeaderEdit edit;
  edit.path = std::move(header_path);
  if (!edit.path) return edit;
  edit.directive = read_table_keys_order_option(comment_directive::header_directive_comments(header, closing));
  AccessorPath path;
  edit.changes = dispatch_edit(context, root_schema, path, TreeValue::root_of(context.document_tree), *edit.path,
                               [&](const EditPlace& place) {
                                 return edit_body(context, header, place, edit.directive, next_body_group);
                               });
  return edit;
}

}  // namespace

HeaderEdit edit_table(const EditContext& context, const ast::Table& table, const CurrentSchema* root_schema,
                      bool arrays_of_tables) {
  // Without an array-of-tables header no key of a header names an element,
  // and the path is the header's keys as they decode: the header index, which
  // tells the elements, is then not built for it while the tree is held.
  std::optional<AccessorPath> path;
  if (arrays_of_tables) {
    path = table.header_accessors(context.toml_version);
  } else if (auto texts = ast::collect_key_texts(table.tape(), table.index(), context.toml_version)) {
    path.emplace();
    path->reserve(texts->size());
    for (std::string& text : *texts) path->emplace_back(std::move(text));
  }
  return edit_header(context, table, std::move(path), root_schema, SyntaxKind::BRACKET_END,
                     ast::next_table_body_group);
}

HeaderEdit edit_array_of_table(const EditContext& context, const ast::ArrayOfTable& array_of_table,
                               const CurrentSchema* root_schema) {
  return edit_header(context, array_of_table, array_of_table.header_accessors(context.toml_version), root_schema,
                     SyntaxKind::DOUBLE_BRACKET_END, ast::next_array_of_table_body_group);
}

}  // namespace varno::editor
