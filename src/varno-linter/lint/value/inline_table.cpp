#include "varno-linter/lint/value/inline_table.hpp"

#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-linter/lint/key_value.hpp"
#include "varno-linter/lint_directive.hpp"
#include "varno-linter/rule/dotted_keys_out_of_order.hpp"
#include "varno-linter/rule/inline_table_toml_version.hpp"
#include "varno-linter/rule/missing_comma.hpp"

namespace varno::linter {

void lint_inline_table(const ast::InlineTable& table, LintContext& context) {
  const parser::SyntaxTape& tape = table.tape();
  const std::vector<CommaEntry> entries = inline_table_comma_entries(table);
  missing_comma(tape, entries, LintWarningKind::MissingInlineTableComma, context);

  std::vector<ast::KeyValue> key_values;
  key_values.reserve(entries.size());
  for (const CommaEntry& entry : entries) key_values.emplace_back(tape, entry.element);

  const auto content = collect_lint_directive_content(comment_directive::inline_table_inner_directive_comments(table),
                                                      DirectiveScope::Table);
  const SeverityLevel level = rule_level(content, LintRule::DottedKeysOutOfOrder, context);
  if (level != SeverityLevel::Off) dotted_keys_out_of_order(key_values, level, context);

  if (text::is_v1_0_0(context.toml_version)) inline_table_toml_version(table, entries, context);

  for (const ast::KeyValue& key_value : key_values) lint_key_value(key_value, context);
}

}  // namespace varno::linter
