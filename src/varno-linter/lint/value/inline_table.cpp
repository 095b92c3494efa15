/*
 * Lints one inline table and then the values inside it. Entries are collected first, which feeds
 * the missing-comma check, and their key-value parts are then derived from them for the ordering
 * rule and the descent. Both lists live on stacks shared with the enclosing and nested inline
 * tables, so each call works only on the slice above the sizes it found on entry and must cut back
 * to them before returning.
 */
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
  // The entries and key-values go on top of the run's stacks, taken off at
  // the end; the key-values nested below push above them and may move the
  // stacks, so the last loop reads by position.
  std::vector<CommaEntry>& entry_stack = context.scratch.comma_entries;
  std::vector<KeyValueParts>& key_value_stack = context.scratch.inline_key_values;
  const std::size_t first_entry = entry_stack.size();
  const std::size_t first_key_value = key_value_stack.size();
  MissingComma missing(tape, LintWarningKind::MissingInlineTableComma, context);
  for (auto cursor = CommaEntryCursor::of_inline_table(table); const auto entry = cursor.next();) {
    entry_stack.push_back(*entry);
    missing.see(*entry);
  }
  const std::size_t count = entry_stack.size() - first_entry;
  // The span is built anew at each call, since a push may move the storage under an earlier one.
  const auto entries = [&] { return std::span<const CommaEntry>(entry_stack).subspan(first_entry, count); };

  // One push per entry, even for an entry without key or value, so `count` measures both slices.
  for (const CommaEntry& entry : entries()) key_value_stack.push_back(key_value_parts(tape, entry.element));
  const auto key_values = [&] { return std::span<const KeyValueParts>(key_value_stack).subspan(first_key_value, count); };

  const auto content =
      may_have_directives(tape, table.index())
          ? collect_lint_directive_content(comment_directive::inline_table_inner_directive_comments(table),
                                           DirectiveScope::Table)
          : std::nullopt;
  const SeverityLevel level = rule_level(content, LintRule::DottedKeysOutOfOrder, context);
  if (level != SeverityLevel::Off) dotted_keys_out_of_order(tape, key_values(), level, context);

  if (text::is_v1_0_0(context.toml_version)) inline_table_toml_version(table, entries(), context);

  for (std::size_t i = 0; i < count; ++i) {
    const KeyValueParts key_value = key_value_stack[first_key_value + i];
    lint_key_value(tape, key_value, context);
  }
  // Nested calls have already cut back their own part. In `{a = {x = 1}, b = 2}` as the outermost
  // table, the outer slice is positions 0 and 1; the inner one uses 2 and removes it before `b` is
  // read at 1.
  entry_stack.erase(entry_stack.begin() + static_cast<std::ptrdiff_t>(first_entry), entry_stack.end());
  key_value_stack.erase(key_value_stack.begin() + static_cast<std::ptrdiff_t>(first_key_value), key_value_stack.end());
}

}  // namespace varno::linter
