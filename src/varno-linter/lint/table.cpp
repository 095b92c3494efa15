#include "varno-linter/lint/table.hpp"

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-linter/lint/key_value.hpp"
#include "varno-linter/lint_directive.hpp"
#include "varno-linter/rule/dotted_keys_out_of_order.hpp"
#include "varno-linter/rule/trailing_comma.hpp"

namespace varno::linter {
namespace {

using lexer::SyntaxKind;

// The "# varno:" comments of a header node, in this order: the comment lines
// above its header, the comment after its closing bracket on the header's
// line, and those of the dangling comment groups that open its body.
std::vector<CommentDirectiveText> header_lint_directives(const ast::SyntaxView& node, SyntaxKind closing) {
  std::vector<CommentDirectiveText> directives;
  for (const ast::Comment& comment : ast::leading_comments(node)) push_lint_directive(comment, directives);
  if (const auto comment = ast::trailing_comment_after(node, closing)) push_lint_directive(*comment, directives);
  ast::ChildIter body(node);
  while (const auto group = ast::next_table_header_dangling_comment_group(body)) {
    for (const ast::Comment comment : group->comments()) push_lint_directive(comment, directives);
  }
  return directives;
}

void lint_header_node(const ast::SyntaxView& node, SyntaxKind closing, LintContext& context) {
  // The key-value groups of the body, after the closing bracket.
  std::vector<ast::KeyValueGroup> groups;
  std::vector<ast::KeyValue> key_values;
  ast::ChildIter body(node);
  while (const auto element = ast::table_body_elements_next(body)) {
    const auto group = ast::cast<ast::KeyValueGroup>(*element);
    if (!group) continue;
    groups.push_back(*group);
    for (const ast::KeyValue key_value : group->key_values()) key_values.push_back(key_value);
  }

  const auto content = collect_lint_directive_content(header_lint_directives(node, closing), DirectiveScope::Table);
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
