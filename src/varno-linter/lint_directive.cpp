/*
 * Turns the directive comments of a node into the level at which an ordering rule runs there. A
 * cheap text test tells a caller whether a node can hold directives at all; if so, the comments
 * are merged into one table, read as root or table content, and cut down to the few options the
 * linter needs. The level is then settled from that content and the run's configuration, where
 * absent content simply means the configuration decides. While a scope object lives, contents
 * already read on the thread are reused.
 */
#include "varno-linter/lint_directive.hpp"

#include <utility>

#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-ast-syntax/directive_contents_memo.hpp"
#include "varno-comment-directive/content_table.hpp"
#include "varno-comment-directive/option_reader.hpp"
#include "varno-comment-directive/value/table.hpp"

namespace varno::linter {
namespace {

namespace directive = comment_directive;

// Copies out just the options that rule_level consults. Gives nullopt when the table does not
// deserialize as `Content`, which leaves the configured levels in force.
template <class Content>
std::optional<LintDirectiveContent> read_lint_directive_content(const document::DocumentTable& table) {
  auto content = directive::deserialize_value_directive_content<Content>(table, directive::RecordForms::TableOnly);
  if (!content) return std::nullopt;
  LintDirectiveContent kept;
  if (content->format && content->format->rules) kept.table_keys_order = content->format->rules->table_keys_order;
  if (content->lint && content->lint->rules) {
    const auto& rules = *content->lint->rules;
    kept.dotted_keys_out_of_order = rules.dotted_keys_out_of_order;
    // Compiled only for a `Content` whose rules have this field; otherwise the option stays unset
    // and rule_level falls through to the configuration.
    if constexpr (requires { rules.tables_out_of_order; }) kept.tables_out_of_order = rules.tables_out_of_order;
  }
  return kept;
}

// A missing record and an unset field both end at Warn, so a rule runs unless something turns it
// off.
SeverityLevel configured_level(LintRule rule, const LintContext& context) {
  if (!context.lint_rules) return SeverityLevel::Warn;
  const auto& level = rule == LintRule::DottedKeysOutOfOrder ? context.lint_rules->dotted_keys_out_of_order
                                                             : context.lint_rules->tables_out_of_order;
  return level.value_or(SeverityLevel::Warn);
}

std::optional<LintDirectiveContent> read_lint_directives(std::span<const CommentDirectiveText> directives,
                                                         DirectiveScope scope) {
  const auto table = directive::merged_directive_table(directives);
  if (!table) return std::nullopt;
  return scope == DirectiveScope::Root ? read_lint_directive_content<directive::RootTableDirectiveContent>(*table)
                                       : read_lint_directive_content<directive::TableDirectiveContent>(*table);
}

// The contents read on this thread while a LintDirectiveScope lives, by the
// scope's letter followed by the texts of the directive contents.
using KeptContents = ast::DirectiveContentsMemo<struct LintContentsTag, std::optional<LintDirectiveContent>>;

}  // namespace

LintDirectiveScope::LintDirectiveScope() { KeptContents::enter(); }

LintDirectiveScope::~LintDirectiveScope() { KeptContents::leave(); }

std::optional<LintDirectiveContent> collect_lint_directive_content(std::span<const CommentDirectiveText> directives,
                                                                   DirectiveScope scope) {
  if (directives.empty()) return std::nullopt;
  // Without a live LintDirectiveScope nothing is kept, and the comments are read again at each
  // call.
  if (!KeptContents::keeps()) return read_lint_directives(directives, scope);
  // The letter keeps the two scopes apart: lint_root reads the same comments first as Table, then
  // as Root, and without it the second read would get the first one's content.
  return KeptContents::find_or_read(
      ast::directive_contents_key(scope == DirectiveScope::Root ? "r" : "t", {directives}),
      [&] { return read_lint_directives(directives, scope); });
}

// True means only that the text might be a directive; the full read decides. False lets the caller
// skip collecting. Comments count when they are direct children or lie in a dangling comment
// group.
bool child_may_hold_directive(const parser::SyntaxTape& tape, std::uint32_t child) {
  const auto marked = [&](std::uint32_t comment) {
    return ast::may_hold_varno_colon_directive(tape.source_text(comment));
  };
  const lexer::SyntaxKind kind = tape.kind(child);
  if (tape.is_token(child)) return kind == lexer::SyntaxKind::COMMENT && marked(child);
  if (kind != lexer::SyntaxKind::DANGLING_COMMENT_GROUP) return false;
  // A node's descendants fill the indexes from the one after it up to its subtree end, so stepping
  // by one reaches comments at any depth of the group.
  for (std::uint32_t at = child + 1, end = tape.subtree_end(child); at < end; ++at) {
    if (tape.is_token(at) && tape.kind(at) == lexer::SyntaxKind::COMMENT && marked(at)) return true;
  }
  return false;
}

bool may_have_directives(const parser::SyntaxTape& tape, std::uint32_t node) {
  for (const std::uint32_t child : tape.children(node)) {
    if (child_may_hold_directive(tape, child)) return true;
  }
  return false;
}

// Precedence runs from disabled key sorting, through the rule's own directive option, to the
// configuration. With the rule configured Off, a directive that names it still sets the level,
// unless the same content disables sorting.
SeverityLevel rule_level(const std::optional<LintDirectiveContent>& content, LintRule rule,
                         const LintContext& context) {
  if (!content) return configured_level(rule, context);
  // Switching key sorting off for a table also switches its ordering rules off.
  if (directive::sort_disabled(content->table_keys_order)) return SeverityLevel::Off;
  const auto& option =
      rule == LintRule::DottedKeysOutOfOrder ? content->dotted_keys_out_of_order : content->tables_out_of_order;
  // A rule named in a directive takes its own class level, not the configured one.
  if (option) return directive::rule_level(option);
  return configured_level(rule, context);
}

}  // namespace varno::linter
