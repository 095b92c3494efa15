#include "varno-linter/lint/root.hpp"

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-comment-directive/content_table.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-linter/lint/key_value.hpp"
#include "varno-linter/lint/table.hpp"
#include "varno-linter/lint_directive.hpp"
#include "varno-linter/rule/dotted_keys_out_of_order.hpp"
#include "varno-linter/rule/tables_out_of_order.hpp"
#include "varno-linter/rule/trailing_comma.hpp"

namespace varno::linter {

namespace {

// The root's key-values (with the trailing commas of their groups) and its
// TABLE and ARRAY_OF_TABLE children, in document order, gathered in one walk
// over its children into the run's root lists: the root of a large document
// has thousands of headers, and each walk over them reads the tape across its
// whole length.
void root_items(const ast::Root& root, std::vector<KeyValueParts>& key_values,
                std::vector<text::Span>& trailing_commas, std::vector<std::uint32_t>& headers) {
  key_values.clear();
  trailing_commas.clear();
  headers.clear();
  const parser::SyntaxTape& tape = root.tape();
  for (const std::uint32_t child : root.children()) {
    const parser::TapeEntry& entry = tape.entry(child);
    if (ast::KeyValueGroup::matches(entry)) {
      gather_key_value_group(tape, child, key_values, trailing_commas);
    } else if (ast::Table::matches(entry) || ast::ArrayOfTable::matches(entry)) {
      headers.push_back(child);
    }
  }
}

// The task of one TABLE or ARRAY_OF_TABLE child of the root.
void lint_root_item(const parser::SyntaxTape& tape, std::uint32_t item, LintContext& context) {
  if (const auto table = ast::cast<ast::Table>(tape, item)) {
    lint_table(*table, context);
  } else if (const auto array_of_table = ast::cast<ast::ArrayOfTable>(tape, item)) {
    lint_array_of_table(*array_of_table, context);
  }
}

}  // namespace

void lint_root(const ast::Root& root, LintContext& context) {
  // The same directive comment text, read at many places, is read once.
  const comment_directive::DirectiveTableScope directive_tables;
  const LintDirectiveScope lint_directives;
  // Nothing below the root touches its lists, so they stay put while it runs.
  std::vector<KeyValueParts>& key_values = context.scratch.root_key_values;
  std::vector<text::Span>& trailing_commas = context.scratch.root_trailing_commas;
  std::vector<std::uint32_t>& headers = context.scratch.root_headers;
  root_items(root, key_values, trailing_commas, headers);
  const std::vector<CommentDirectiveText> directives = comment_directive::root_directive_comments(root);

  const auto table_content = collect_lint_directive_content(directives, DirectiveScope::Table);
  const SeverityLevel dotted_keys_level = rule_level(table_content, LintRule::DottedKeysOutOfOrder, context);
  if (dotted_keys_level != SeverityLevel::Off) {
    dotted_keys_out_of_order(root.tape(), key_values, dotted_keys_level, context);
  }

  const auto root_content = collect_lint_directive_content(directives, DirectiveScope::Root);
  const SeverityLevel tables_level = rule_level(root_content, LintRule::TablesOutOfOrder, context);
  if (tables_level != SeverityLevel::Off) tables_out_of_order(root.tape(), headers, tables_level, context);

  push_trailing_commas(trailing_commas, context);

  for (const KeyValueParts& key_value : key_values) lint_key_value(root.tape(), key_value, context);

  for (const std::uint32_t header : headers) lint_root_item(root.tape(), header, context);
}

}  // namespace varno::linter
