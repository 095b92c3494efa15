#pragma once
// The "# varno:" directives of a node as the linter reads them: without schema
// checks, keeping only what switches its two ordering rules. A node whose
// directives cannot be used (a content that does not parse, does not build,
// clashes with another of the node's directives or does not read) counts as
// having none, and the linter says nothing about it: reporting directives is
// the comment-directive checks' job.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-linter/lint_context.hpp"
#include "varno-linter/lint_warning.hpp"

namespace varno::linter {

using ast::CommentDirectiveText;

// The two rules whose level a node's directives can change.
enum class LintRule : std::uint8_t { DottedKeysOutOfOrder, TablesOutOfOrder };

// The rule set the directives are read with: a table's, or the root's, which
// also holds "tables-out-of-order".
enum class DirectiveScope : std::uint8_t { Table, Root };

// What the linter keeps of a node's directives.
struct LintDirectiveContent {
  std::optional<comment_directive::SortOptions> table_keys_order;  // from format.rules
  std::optional<comment_directive::WarnRuleOptions> dotted_keys_out_of_order;
  std::optional<comment_directive::WarnRuleOptions> tables_out_of_order;  // the root's only
};

// Each content parsed as TOML, built under v1.0.0 and merged in order, then read
// with the scope's rule set, records taken as tables only. Absent when there is
// no directive or any step fails.
std::optional<LintDirectiveContent> collect_lint_directive_content(std::span<const CommentDirectiveText> directives,
                                                                   DirectiveScope scope);

// Whether the node may have directive comments: whether a COMMENT token among
// its children, or in a DANGLING_COMMENT_GROUP among them, holds "varno:".
// Every directive comment of a header and of an inline table's inside is
// such a comment and holds that marker, so when this is false their
// collection can be passed over: the node has none.
bool may_have_directives(const parser::SyntaxTape& tape, std::uint32_t node);

// The test of may_have_directives for one child: whether it is a COMMENT
// token holding "varno:" or a DANGLING_COMMENT_GROUP with one among its
// tokens. For walks that pass over the children anyway.
bool child_may_hold_directive(const parser::SyntaxTape& tape, std::uint32_t child);

// While one of these lives on a thread, what collect_lint_directive_content
// reads of each list of contents under each scope is kept, by the contents'
// text, and given again when the same contents are asked for: it depends on
// nothing else. A document's headers often repeat the same directive, which
// would otherwise be copied and read into options at each of them. Scopes
// may nest; the kept contents go when the outermost ends.
class LintDirectiveScope {
 public:
  LintDirectiveScope();
  LintDirectiveScope(const LintDirectiveScope&) = delete;
  LintDirectiveScope& operator=(const LintDirectiveScope&) = delete;
  ~LintDirectiveScope();
};

// The rule's level at one node: without directive content, the configured one
// ("warn" when unset); "off" when the content switches table-keys-order off;
// "off" when it disables the rule, "warn" when it names the rule otherwise;
// else the configured one.
SeverityLevel rule_level(const std::optional<LintDirectiveContent>& content, LintRule rule, const LintContext& context);

}  // namespace varno::linter
