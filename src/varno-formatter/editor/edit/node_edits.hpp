#pragma once
// The edits of the node kinds. Each returns the node's changes, in offsets of
// the unedited source; none ever reports anything. The root edit
// (root.hpp) runs the key-value and header edits; these run the edits of the
// values below them, down the nesting of arrays and inline tables, which the
// parser bounds.

#include <optional>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/rule/comma_group_reorder.hpp"
#include "varno-formatter/editor/rule/directive_format_rules.hpp"

namespace varno::editor {

// A key-value in the table at `parent`: its dotted keys walked to the value's
// place, where the value is edited.
Changes edit_key_value(const EditContext& context, const ast::KeyValue& key_value, const EditPlace& parent);

// A value at its place: arrays and inline tables have edits, scalars none.
Changes edit_value(const EditContext& context, const ast::Value& value, const EditPlace& place);

// The items of each value group of an array, and of each key-value group of
// an inline table, in source order.
std::vector<std::vector<CommaItem>> array_value_groups(const ast::Array& array);
std::vector<std::vector<CommaItem>> inline_table_key_value_groups(const ast::InlineTable& table);

// An array: the comma rule and edit of every value, then the order of each
// value group.
Changes edit_array(const EditContext& context, const ast::Array& array, const EditPlace& place);

// An inline table: the comma rule and edit of every key-value, then the order
// of each key-value group.
Changes edit_inline_table(const EditContext& context, const ast::InlineTable& table, const EditPlace& place);

// What a header's edit leaves to the root's ordering of headers.
struct HeaderEdit {
  Changes changes;
  std::optional<AccessorPath> path;       // none when the header's keys cannot be read
  std::optional<SortOptions> directive;   // the header's table-keys-order directive
};

// A table or array-of-tables header: its keys walked from the root to the
// table it opens, whose key-value groups are edited and ordered there.
// `arrays_of_tables` tells whether the document has an array-of-tables header.
HeaderEdit edit_table(const EditContext& context, const ast::Table& table, const CurrentSchema* root_schema,
                      bool arrays_of_tables);
HeaderEdit edit_array_of_table(const EditContext& context, const ast::ArrayOfTable& array_of_table,
                               const CurrentSchema* root_schema);

}  // namespace varno::editor
