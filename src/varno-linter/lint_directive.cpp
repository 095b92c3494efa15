#include "varno-linter/lint_directive.hpp"

#include <utility>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-comment-directive/option_reader.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-document/tree_merge.hpp"
#include "varno-document/tree_to_document.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::linter {
namespace {

namespace directive = comment_directive;

// Directive contents are TOML of this version, whatever the document's is.
constexpr text::TomlVersion kContentVersion = text::TomlVersion::V1_0_0;

// The merged plain table of the contents, or none when one does not parse or
// build or when they clash.
std::optional<document::DocumentTable> merged_content(std::span<const CommentDirectiveText> directives) {
  // The trees view their parses and decoded texts, which must outlive them.
  std::vector<parser::Parsed> parses;
  std::vector<ast::DecodedTextPool> pools;
  parses.reserve(directives.size());
  pools.reserve(directives.size());
  std::optional<document::DocumentTreeTable> merged;
  for (const CommentDirectiveText& directive : directives) {
    const parser::Parsed& parsed = parses.emplace_back(parser::parse(directive.content, lexer::TextStart::Embedded));
    if (!parsed.errors.empty()) return std::nullopt;
    const ast::DecodedTextPool& pool = pools.emplace_back(ast::DecodedTextPool::build(parsed.tape, kContentVersion));
    document_tree::DocumentTree tree = document_tree::into_document_tree(ast::Root(parsed), kContentVersion, pool);
    if (!tree.errors.empty()) return std::nullopt;
    if (!merged) {
      merged.emplace(std::move(*tree.root));
    } else if (!document::merge_table(*merged, std::move(*tree.root)).empty()) {
      return std::nullopt;
    }
  }
  if (!merged) return std::nullopt;
  return document::into_document_table(std::move(*merged), kContentVersion);
}

template <class Content>
std::optional<LintDirectiveContent> read_lint_directive_content(const document::DocumentTable& table) {
  auto content = directive::deserialize_value_directive_content<Content>(table, directive::RecordForms::TableOnly);
  if (!content) return std::nullopt;
  LintDirectiveContent kept;
  if (content->format && content->format->rules) kept.table_keys_order = content->format->rules->table_keys_order;
  if (content->lint && content->lint->rules) {
    const auto& rules = *content->lint->rules;
    kept.dotted_keys_out_of_order = rules.dotted_keys_out_of_order;
    if constexpr (requires { rules.tables_out_of_order; }) kept.tables_out_of_order = rules.tables_out_of_order;
  }
  return kept;
}

SeverityLevel configured_level(LintRule rule, const LintContext& context) {
  if (!context.lint_rules) return SeverityLevel::Warn;
  const auto& level = rule == LintRule::DottedKeysOutOfOrder ? context.lint_rules->dotted_keys_out_of_order
                                                             : context.lint_rules->tables_out_of_order;
  return level.value_or(SeverityLevel::Warn);
}

}  // namespace

std::optional<LintDirectiveContent> collect_lint_directive_content(std::span<const CommentDirectiveText> directives,
                                                                   DirectiveScope scope) {
  if (directives.empty()) return std::nullopt;
  const auto table = merged_content(directives);
  if (!table) return std::nullopt;
  return scope == DirectiveScope::Root ? read_lint_directive_content<directive::RootTableDirectiveContent>(*table)
                                       : read_lint_directive_content<directive::TableDirectiveContent>(*table);
}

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

void push_lint_directive(const ast::Comment& comment, std::vector<CommentDirectiveText>& directives) {
  if (auto directive = comment.varno_colon_directive()) directives.push_back(std::move(*directive));
}

}  // namespace varno::linter
