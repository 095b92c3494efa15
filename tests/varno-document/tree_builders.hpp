#pragma once
// Partial trees shaped as the document-tree builder makes them, for tests of
// the merge rules that need no parser: a key-value, a table header and an
// array-of-tables header. Each part takes the span it is given.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "varno-document/document_tree.hpp"
#include "varno-document/tree_merge.hpp"

namespace varno::document::testing {

// The arena of every tree the tests build; it lives as long as the test
// program.
inline TreeArena& arena() {
  static TreeArena* const held = new TreeArena();
  return *held;
}

// The comments as a list held in the test arena.
inline DirectiveList directives(std::vector<CommentDirectiveText> comments) {
  return DirectiveList::hold(arena(), DirectiveBuffer(std::move(comments)));
}

inline Key key(std::string_view text, text::Span range = {}) { return Key{std::nullopt, text, range, KeyKind::Bare}; }

inline DocumentTreeValue integer(std::int64_t value, text::Span range = {}) {
  return TreeInteger{value, IntegerKind::Decimal, range, std::nullopt};
}

inline DocumentTreeValue inline_table(std::vector<std::pair<std::string_view, DocumentTreeValue>> entries,
                                      text::Span range = {}) {
  DocumentTreeTable table;
  table.range = table.symbol_range = range;
  for (auto& [text, value] : entries) (void)table.insert(arena(), key(text), value);
  table.kind = TableKind::InlineTable;
  return DocumentTreeValue(arena(), std::move(table));
}

inline DocumentTreeValue static_array(std::vector<DocumentTreeValue> values, text::Span range = {}) {
  DocumentTreeArray array;
  array.range = array.symbol_range = range;
  for (auto& value : values) array.push(arena(), value);
  return DocumentTreeValue(arena(), std::move(array));
}

// keys = value: the KeyValue table of the last key inside a ParentKey table
// per earlier key.
inline DocumentTreeTable key_value(std::initializer_list<std::string_view> keys, DocumentTreeValue value,
                                   text::Span range = {}) {
  const std::vector<std::string_view> parts(keys);
  DocumentTreeTable table;
  table.kind = TableKind::KeyValue;
  table.range = table.symbol_range = cover(range, value.range());
  (void)table.insert(arena(), key(parts.back(), range), value);
  for (std::size_t i = parts.size() - 1; i-- > 0;) {
    DocumentTreeTable parent;
    parent.kind = TableKind::ParentKey;
    parent.range = table.range;
    parent.symbol_range = table.symbol_range;
    (void)parent.insert(arena(), key(parts[i], range), DocumentTreeValue(arena(), std::move(table)));
    table = std::move(parent);
  }
  return table;
}

// The key-value tables of a header's body: none or one, written `{}` or
// `{key_value(...)}`.
struct Body {
  std::vector<DocumentTreeTable> pairs;
  Body() = default;
  Body(DocumentTreeTable&& pair) { pairs.push_back(std::move(pair)); }
};

// [keys] with its body of key-value tables; `array_prefixes` marks the key
// positions whose prefix names an earlier array of tables.
inline DocumentTreeTable header(std::initializer_list<std::string_view> keys, Body body,
                                text::Span range = {}, std::vector<std::size_t> array_prefixes = {}) {
  const std::vector<std::string_view> parts(keys);
  DocumentTreeTable table;
  table.range = table.symbol_range = range;
  for (DocumentTreeTable& pair : body.pairs) (void)merge_table(arena(), table, std::move(pair));
  (void)insert_table_by_header(arena(), table, key(parts.back(), range));
  for (std::size_t i = parts.size() - 1; i-- > 0;) {
    const bool in_array = std::find(array_prefixes.begin(), array_prefixes.end(), i) != array_prefixes.end();
    if (in_array) {
      (void)insert_array_of_tables_element(arena(), table, key(parts[i], range));
    } else {
      (void)insert_table_by_header(arena(), table, key(parts[i], range));
    }
  }
  return table;
}

// [[keys]] with its body.
inline DocumentTreeTable array_header(std::initializer_list<std::string_view> keys,
                                      Body body, text::Span range = {},
                                      std::vector<std::size_t> array_prefixes = {}) {
  const std::vector<std::string_view> parts(keys);
  DocumentTreeTable table;
  table.range = table.symbol_range = range;
  for (DocumentTreeTable& pair : body.pairs) (void)merge_table(arena(), table, std::move(pair));
  DocumentTreeArray array;
  array.kind = ArrayKind::ArrayOfTable;
  array.range = array.symbol_range = range;
  DocumentTreeTable parent = DocumentTreeTable::new_parent(arena(), table);
  array.values.push_back(arena(), DocumentTreeValue(arena(), std::move(table)));
  (void)parent.insert(arena(), key(parts.back(), range), DocumentTreeValue(arena(), std::move(array)));
  table = std::move(parent);
  for (std::size_t i = parts.size() - 1; i-- > 0;) {
    const bool in_array = std::find(array_prefixes.begin(), array_prefixes.end(), i) != array_prefixes.end();
    if (in_array) {
      (void)insert_array_of_tables_element(arena(), table, key(parts[i], range));
    } else {
      (void)insert_table_by_header(arena(), table, key(parts[i], range));
    }
  }
  return table;
}

inline DocumentTreeTable root() {
  DocumentTreeTable table;
  table.kind = TableKind::Root;
  return table;
}

}  // namespace varno::document::testing
