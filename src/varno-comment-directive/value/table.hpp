#pragma once
// The directives of tables: the root, header tables, parent tables and inline
// tables, in key position or not.

#include <optional>
#include <string_view>
#include <tuple>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// The order of a table's keys.
struct TableFormatRules {
  std::optional<SortOptions> table_keys_order;
  bool operator==(const TableFormatRules&) const = default;
};

// The rules of a table's keys.
struct TableLintRules {
  std::optional<WarnRuleOptions> dotted_keys_out_of_order;
  std::optional<ErrorRuleOptions> table_max_keys;
  std::optional<ErrorRuleOptions> table_min_keys;
  std::optional<ErrorRuleOptions> table_key_required;
  bool operator==(const TableLintRules&) const = default;
};

// The rules of the document's root table: the table rules and the order of the
// headers.
struct RootTableLintRules {
  std::optional<WarnRuleOptions> tables_out_of_order;
  std::optional<WarnRuleOptions> dotted_keys_out_of_order;
  std::optional<ErrorRuleOptions> table_max_keys;
  std::optional<ErrorRuleOptions> table_min_keys;
  std::optional<ErrorRuleOptions> table_key_required;
  bool operator==(const RootTableLintRules&) const = default;
};

// "varno-table-directive.json", and the inline-table and parent-table kinds.
using TableDirectiveContent =
    VarnoValueDirectiveContent<RuleSet<TableFormatRules>, RuleSet<CommonLintRules, TableLintRules>>;
using InlineTableDirectiveContent = TableDirectiveContent;
using ParentTableDirectiveContent = TableDirectiveContent;
// "varno-key-table-directive.json", and the key-inline-table kind.
using KeyTableDirectiveContent =
    VarnoValueDirectiveContent<RuleSet<TableFormatRules>, RuleSet<KeyLintRules, CommonLintRules, TableLintRules>>;
using KeyInlineTableDirectiveContent = KeyTableDirectiveContent;
// "varno-root-table-directive.json"
using RootTableDirectiveContent =
    VarnoValueDirectiveContent<RuleSet<TableFormatRules>, RuleSet<CommonLintRules, RootTableLintRules>>;

}  // namespace varno::comment_directive

namespace varno::config {

template <>
struct RecordTraits<comment_directive::TableFormatRules> {
  using R = comment_directive::TableFormatRules;
  static constexpr std::string_view name = "TableFormatRules";
  static constexpr auto fields = std::make_tuple(field("table-keys-order", &R::table_keys_order));
};

template <>
struct RecordTraits<comment_directive::TableLintRules> {
  using R = comment_directive::TableLintRules;
  static constexpr std::string_view name = "TableLintRules";
  static constexpr auto fields = std::make_tuple(
      field("dotted-keys-out-of-order", &R::dotted_keys_out_of_order), field("table-max-keys", &R::table_max_keys),
      field("table-min-keys", &R::table_min_keys), field("table-key-required", &R::table_key_required));
};

template <>
struct RecordTraits<comment_directive::RootTableLintRules> {
  using R = comment_directive::RootTableLintRules;
  static constexpr std::string_view name = "RootTableLintRules";
  static constexpr auto fields = std::make_tuple(
      field("tables-out-of-order", &R::tables_out_of_order),
      field("dotted-keys-out-of-order", &R::dotted_keys_out_of_order), field("table-max-keys", &R::table_max_keys),
      field("table-min-keys", &R::table_min_keys), field("table-key-required", &R::table_key_required));
};

}  // namespace varno::config
