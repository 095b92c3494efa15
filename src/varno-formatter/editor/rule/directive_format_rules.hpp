#pragma once
// The ordering options that a node's "# varno:" directives give the editor:
// `format.rules.table-keys-order` of the root, headers and inline tables, and
// `format.rules.array-values-order` of arrays. The editor reads them without
// the directive schemas; an unreadable directive counts for nothing here, and
// the lint road is the one to report it.

#include <optional>
#include <span>

#include "config/enums.hpp"
#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-comment-directive/rule_options.hpp"

namespace varno::editor {

using comment_directive::SortMethod;
using comment_directive::SortOptions;
using config::TableKeysOrder;

// The merged contents read as a table's directive: its table-keys-order, none
// when no content sets it or any step fails.
std::optional<SortOptions> read_table_keys_order_option(std::span<const ast::CommentDirectiveText> directives);

// The merged contents read as an array's directive: its array-values-order.
std::optional<SortOptions> read_array_values_order_option(std::span<const ast::CommentDirectiveText> directives);

// What a table-keys-order option asks of the table's keys.
struct DirectiveKeysOrder {
  bool disabled = false;                // the table form with `disabled` true
  std::optional<TableKeysOrder> order;  // a method, by the same name
};
DirectiveKeysOrder directive_keys_order(const std::optional<SortOptions>& option);

// The table keys order of the same name as a method.
TableKeysOrder table_keys_order_of(SortMethod method);

}  // namespace varno::editor
