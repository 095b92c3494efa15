#include "varno-formatter/editor/edit/root.hpp"

#include <forward_list>
#include <string>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/header_index.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-formatter/editor/rule/root_table_keys_order.hpp"
#include "varno-schema-store/schema_store.hpp"

namespace varno::editor {
namespace {

using lexer::SyntaxKind;

// The document's head comments: those of the dangling comment groups it opens
// with, or else the leading comments of its first element (`leading` tells
// which).
struct HeadComments {
  std::vector<ast::Comment> comments;
  bool leading = false;
};
HeadComments head_comments(const ast::Root& root) {
  HeadComments head;
  const parser::SyntaxTape& tape = root.tape();
  bool opened = false;
  for (const std::uint32_t child : root.children()) {
    const SyntaxKind kind = tape.kind(child);
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK) continue;
    if (kind != SyntaxKind::DANGLING_COMMENT_GROUP) break;
    opened = true;
    for (const ast::Comment comment : ast::DanglingCommentGroup(tape, child).comments()) {
      head.comments.push_back(comment);
    }
  }
  if (opened) return head;
  return {root.first_item_leading_comments(), true};
}

// The root's schema named by the last "#:schema" comment of the head, when the
// caller gave none and the run has a store; a schema that does not load
// leaves the root without one.
std::optional<CurrentSchema> head_schema(const std::vector<ast::Comment>& comments, const EditContext& context) {
  if (!context.schema_context || !context.schema_context->store) return std::nullopt;
  std::optional<ast::SchemaDirectiveUrl> last;
  for (const ast::Comment& comment : comments) {
    if (auto url = comment.schema_directive_url(context.source_path)) last = std::move(url);
  }
  if (!last || !last->parsed_url()) return std::nullopt;
  auto document = context.schema_context->store->get_schema_document(*last->parsed_url());
  if (!document || !*document) return std::nullopt;
  return schema::current_schema_of_document(**document);
}

// Head comments written directly above the first element, one of which is a
// "#:schema" or "#:varno " comment, move to the top as a group of their own.
Changes move_head_comments(const HeadComments& head, const EditContext& context) {
  if (!head.leading) return {};
  const std::vector<ast::Comment>& comments = head.comments;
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

// Where only the headers may move, no comment of the document can name an
// order (edit_reach_without_schema looked at every one), so a header gives
// the headers order its path alone: the paths are read straight into the
// order's steps, one list of steps serving every header.
void add_header_paths(const ast::Root& root, bool arrays_of_tables, text::TomlVersion version,
                      RootHeaders& headers) {
  const parser::SyntaxTape& tape = root.tape();
  std::vector<ast::HeaderPathStep> steps;
  std::forward_list<std::string> owned;
  for (const std::uint32_t child : root.children()) {
    if (!ast::Table::matches(tape.entry(child)) && !ast::ArrayOfTable::matches(tape.entry(child))) continue;
    const bool read = ast::header_path_steps(tape, child, arrays_of_tables, version, steps, owned);
    headers.add(read ? &steps : nullptr);
    owned.clear();
  }
}

}  // namespace

Changes edit_root(const ast::Root& root, const EditContext& context, const CurrentSchema* root_schema) {
  const HeadComments head = head_comments(root);
  Changes changes = move_head_comments(head, context);
  std::optional<CurrentSchema> loaded;
  if (!root_schema) {
    loaded = head_schema(head.comments, context);
    if (loaded) root_schema = &*loaded;
  }
  const parser::SyntaxTape& tape = root.tape();
  AccessorPath root_path;
  const EditPlace place{TreeValue::root_of(context.document_tree), root_path, root_schema};

  std::vector<ast::KeyValueGroup> groups;
  ast::ChildIter body(root);
  while (const auto group = ast::next_body_group(body)) {
    const auto* key_values = std::get_if<ast::KeyValueGroup>(&*group);
    if (!key_values) continue;
    if (!context.headers_only) {
      for (const ast::KeyValue key_value : key_values->key_values()) {
        append_changes(changes, edit_key_value(context, key_value, place));
      }
    }
    groups.push_back(*key_values);
  }

  // Counted first, so that a document of many headers holds their list once.
  RootHeaders headers;
  std::size_t header_count = 0;
  bool arrays_of_tables = false;
  for (const std::uint32_t child : root.children()) {
    const bool array_of_tables = ast::ArrayOfTable::matches(tape.entry(child));
    header_count += ast::Table::matches(tape.entry(child)) || array_of_tables;
    arrays_of_tables = arrays_of_tables || array_of_tables;
  }
  headers.reserve(header_count);
  std::vector<HeaderDirective> header_directives;
  if (context.headers_only) {
    add_header_paths(root, arrays_of_tables, context.toml_version, headers);
  } else {
    for (const std::uint32_t child : root.children()) {
      HeaderEdit edit;
      if (const auto table = ast::cast<ast::Table>(tape, child)) {
        edit = edit_table(context, *table, root_schema, arrays_of_tables);
      } else if (const auto array_of_table = ast::cast<ast::ArrayOfTable>(tape, child)) {
        edit = edit_array_of_table(context, *array_of_table, root_schema);
      } else {
        continue;
      }
      append_changes(changes, std::move(edit.changes));
      const DirectiveKeysOrder order = directive_keys_order(edit.directive);
      if (edit.path && (order.disabled || order.order)) header_directives.push_back({*edit.path, order});
      headers.add(std::move(edit.path));
    }
  }
  // Every header's path is read: the header index, which neither the keys
  // order nor a layout without indented sub-tables reads, goes before the
  // order's lists are made.
  ast::HeaderIndex::release(tape);

  const std::optional<SortOptions> directive =
      read_table_keys_order_option(comment_directive::root_directive_comments(root));
  append_changes(changes,
                 root_table_keys_order(context, root, groups, headers, header_directives, directive, root_schema));
  return changes;
}

}  // namespace varno::editor
