#include "varno-linter/lint/table.hpp"

#include "varno-comment-directive/node_directives.hpp"
#include "varno-linter/lint/key_value.hpp"
#include "varno-linter/lint_directive.hpp"
#include "varno-linter/rule/dotted_keys_out_of_order.hpp"
#include "varno-linter/rule/trailing_comma.hpp"

namespace varno::linter {
namespace {

using lexer::SyntaxKind;

void lint_header_node(const ast::SyntaxView& node, SyntaxKind closing, LintContext& context) {
  const parser::SyntaxTape& tape = node.tape();
  // The key-values of the body and its trailing commas, in the run's lists:
  // nothing below lints another header.
  std::vector<KeyValueParts>& key_values = context.scratch.header_key_values;
  std::vector<text::Span>& trailing_commas = context.scratch.trailing_commas;
  key_values.clear();
  trailing_commas.clear();

  // One walk over the header's children, which also asks each of them whether
  // it may hold a directive (may_have_directives). The body is what
  // table_body_elements_next gives: the children after the closing bracket
  // and the trivia behind it up to a line break or a dangling comment group;
  // without a closing bracket, the body is empty.
  bool marked = false;
  std::uint32_t child = node.index() + 1;
  const std::uint32_t end = tape.subtree_end(node.index());
  bool closed = false;
  while (child < end) {
    const std::uint32_t at = child;
    child = tape.subtree_end(at);
    marked = marked || child_may_hold_directive(tape, at);
    if (tape.kind(at) == closing) {
      closed = true;
      break;
    }
  }
  if (closed) {
    while (child < end) {
      const SyntaxKind kind = tape.kind(child);
      if (kind == SyntaxKind::LINE_BREAK || kind == SyntaxKind::DANGLING_COMMENT_GROUP) break;
      marked = marked || child_may_hold_directive(tape, child);
      child = tape.subtree_end(child);
    }
  }
  while (child < end) {
    const std::uint32_t at = child;
    child = tape.subtree_end(at);
    if (!tape.is_token(at) && tape.kind(at) == SyntaxKind::KEY_VALUE_GROUP) {
      gather_key_value_group(tape, at, key_values, trailing_commas);
    } else {
      marked = marked || child_may_hold_directive(tape, at);
    }
  }

  const auto content =
      marked ? collect_lint_directive_content(comment_directive::header_directive_comments(node, closing),
                                              DirectiveScope::Table)
             : std::nullopt;
  const SeverityLevel level = rule_level(content, LintRule::DottedKeysOutOfOrder, context);
  if (level != SeverityLevel::Off) dotted_keys_out_of_order(tape, key_values, level, context);

  push_trailing_commas(trailing_commas, context);

  for (const KeyValueParts& key_value : key_values) lint_key_value(tape, key_value, context);
}

}  // namespace

void lint_table(const ast::Table& table, LintContext& context) {
  lint_header_node(table, SyntaxKind::BRACKET_END, context);
}

void lint_array_of_table(const ast::ArrayOfTable& array_of_table, LintContext& context) {
  lint_header_node(array_of_table, SyntaxKind::DOUBLE_BRACKET_END, context);
}

}  // namespace varno::linter
