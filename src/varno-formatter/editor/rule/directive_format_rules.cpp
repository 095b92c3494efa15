/*
 * Reads a sort option out of directive comments and translates it into the terms of the table keys
 * order. Both readers share one template and differ only in the content type they deserialize and
 * the rule they pick.
 */
#include "varno-formatter/editor/rule/directive_format_rules.hpp"

#include "varno-comment-directive/content_table.hpp"
#include "varno-comment-directive/option_reader.hpp"
#include "varno-comment-directive/value/array.hpp"
#include "varno-comment-directive/value/table.hpp"

namespace varno::editor {
namespace {

namespace directive = comment_directive;

// Each step needs the one before it, and the first to yield nothing ends in none. A caller
// therefore cannot tell an unreadable directive from an absent option.
template <class Content, class Pick>
std::optional<SortOptions> read_option(std::span<const ast::CommentDirectiveText> directives, Pick pick) {
  const auto table = directive::merged_directive_table(directives);
  if (!table) return std::nullopt;
  const auto content = directive::deserialize_value_directive_content<Content>(*table);
  if (!content || !content->format || !content->format->rules) return std::nullopt;
  return pick(*content->format->rules);
}

}  // namespace

std::optional<SortOptions> read_table_keys_order_option(std::span<const ast::CommentDirectiveText> directives) {
  return read_option<directive::TableDirectiveContent>(
      directives, [](const auto& rules) { return rules.table_keys_order; });
}

std::optional<SortOptions> read_array_values_order_option(std::span<const ast::CommentDirectiveText> directives) {
  return read_option<directive::ArrayDirectiveContent>(
      directives, [](const auto& rules) { return rules.array_values_order; });
}

DirectiveKeysOrder directive_keys_order(const std::optional<SortOptions>& option) {
  if (!option) return {};
  if (const auto* method = std::get_if<SortMethod>(&*option)) return {false, table_keys_order_of(*method)};
  // Only the form without a method gets here. If it does not disable sorting either, the result
  // equals that of no option at all.
  return {directive::sort_disabled(option), std::nullopt};
}

TableKeysOrder table_keys_order_of(SortMethod method) {
  switch (method) {
    case SortMethod::Ascending: return TableKeysOrder::Ascending;
    case SortMethod::Descending: return TableKeysOrder::Descending;
    case SortMethod::VersionSort: return TableKeysOrder::VersionSort;
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new method is not handled.
  return TableKeysOrder::Ascending;
}

}  // namespace varno::editor
