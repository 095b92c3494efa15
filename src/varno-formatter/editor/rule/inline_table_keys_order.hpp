#pragma once
// The keys order of one key-value group of an inline table: whether it is
// ordered (an override that switches it off wins over everything, a directive
// that disables it leaves it, else a directive method or the switches decide),
// the new order from the table keys order, and the Reorder with the comma
// changes it needs.

#include <optional>
#include <span>

#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/rule/comma_group_reorder.hpp"
#include "varno-formatter/editor/rule/directive_format_rules.hpp"

namespace varno::editor {

// `group` holds the group's KEY_VALUE nodes as written; `place` is the inline
// table's; `directive` its table-keys-order directive.
Changes inline_table_keys_order_changes(const EditContext& context, const parser::SyntaxTape& tape,
                                        std::span<const CommaItem> group, const EditPlace& place,
                                        const std::optional<SortOptions>& directive);

}  // namespace varno::editor
