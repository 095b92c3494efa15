#include "varno-linter/lint/table.hpp"

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-linter/lint/key_value.hpp"
#include "varno-linter/lint_directive.hpp"
#include "varno-linter/rule/dotted_keys_out_of_order.hpp"
#include "varno-linter/rule/trailing_comma.hpp"

namespace varno::linter {
namespace {

using lexer::SyntaxKind;

void lint_header_node(const ast::SyntaxView& node, SyntaxKind closing, LintContext& context) {
  // The key-value groups of the body, after the closing bracket, in the run's
  // lists: nothing below lints another header.
  std::vector<ast::KeyValueGroup>& groups = context.scratch.header_groups;
  std::vector<ast::KeyValue>& key_values = context.scratch.header_key_values;
  groups.clear();
  key_values.clear();
  ast::ChildIter body(node);
  while (const auto element = ast::table_body_elements_next(body)) {
    const auto group = ast::cast<ast::KeyValueGroup>(*element);
    if (!group) continue;
    groups.push_back(*group);
    for (const ast::KeyValue key_value : group->key_values()) key_values.push_back(key_value);
  }

  const auto content =
      may_have_directives(node.tape(), node.index())
          ? collect_lint_directive_content(comment_directive::header_directive_comments(node, closing),
                                           DirectiveScope::Table)
          : std::nullopt;
  const SeverityLevel level = rule_level(content, LintRule::DottedKeysOutOfOrder, context);
  if (level != SeverityLevel::Off) dotted_keys_out_of_order(key_values, level, context);

  for (const ast::KeyValueGroup& group : groups) trailing_comma(group, context);

  for (const ast::KeyValue& key_value : key_values) lint_key_value(key_value, context);
}

}  // namespace

void lint_table(const ast::Table& table, LintContext& context) {
  lint_header_node(table, SyntaxKind::BRACKET_END, context);
}

void lint_array_of_table(const ast::ArrayOfTable& array_of_table, LintContext& context) {
  lint_header_node(array_of_table, SyntaxKind::DOUBLE_BRACKET_END, context);
}

}  // namespace varno::linter
