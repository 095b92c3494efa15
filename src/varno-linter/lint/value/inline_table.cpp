#include "varno-linter/lint/value/inline_table.hpp"

#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-linter/lint/key_value.hpp"
#include "varno-linter/lint_directive.hpp"
#include "varno-linter/rule/dotted_keys_out_of_order.hpp"
#include "varno-linter/rule/inline_table_toml_version.hpp"
#include "varno-linter/rule/missing_comma.hpp"

namespace varno::linter {
namespace {

// The "# varno:" comments after "{" up to the first key-value: the one on the
// brace's line, then those of the dangling comment groups that open the inside.
std::vector<CommentDirectiveText> inline_table_lint_directives(const ast::InlineTable& table) {
  std::vector<CommentDirectiveText> directives;
  ast::OpeningComments opening = ast::inline_table_brace_start_comments(table);
  if (opening.comment) push_lint_directive(*opening.comment, directives);
  while (const auto group = ast::inline_table_dangling_comment_groups_next(opening.inside)) {
    for (const ast::Comment comment : group->comments()) push_lint_directive(comment, directives);
  }
  return directives;
}

}  // namespace

void lint_inline_table(const ast::InlineTable& table, LintContext& context) {
  const parser::SyntaxTape& tape = table.tape();
  const std::vector<CommaEntry> entries = inline_table_comma_entries(table);
  missing_comma(tape, entries, LintWarningKind::MissingInlineTableComma, context);

  std::vector<ast::KeyValue> key_values;
  key_values.reserve(entries.size());
  for (const CommaEntry& entry : entries) key_values.emplace_back(tape, entry.element);

  const auto content = collect_lint_directive_content(inline_table_lint_directives(table), DirectiveScope::Table);
  const SeverityLevel level = rule_level(content, LintRule::DottedKeysOutOfOrder, context);
  if (level != SeverityLevel::Off) dotted_keys_out_of_order(key_values, level, context);

  if (text::is_v1_0_0(context.toml_version)) inline_table_toml_version(table, entries, context);

  for (const ast::KeyValue& key_value : key_values) lint_key_value(key_value, context);
}

}  // namespace varno::linter
