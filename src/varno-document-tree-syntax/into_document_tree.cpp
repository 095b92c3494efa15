#include "varno-document-tree-syntax/into_document_tree.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "platform/text_hash.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/finding_range.hpp"
#include "varno-ast-syntax/header_index.hpp"
#include "varno-document-tree-syntax/support.hpp"
#include "varno-document-tree-syntax/value.hpp"
#include "varno-document/tree_merge.hpp"

namespace varno::document_tree {
namespace {

using document::DirectiveBuffer;
using document::DirectiveList;
using document::DocumentTreeArray;
using document::DocumentTreeError;
using document::DocumentTreeTable;
using document::DocumentTreeValue;
using document::Key;
using document::KeyKind;
using document::TableEntry;
using document::TableKind;

KeyKind key_kind(SyntaxKind kind) {
  switch (kind) {
    case SyntaxKind::BASIC_STRING: return KeyKind::BasicString;
    case SyntaxKind::LITERAL_STRING: return KeyKind::LiteralString;
    default: return KeyKind::Bare;
  }
}

// The text the tree keeps for the key token `token`, as keys_into_document_tree
// reads it: its own source text for a plain bare key, else its decoded text;
// a key that does not decode keeps its source text.
std::string_view key_token_text(const BuildContext& context, std::uint32_t token) {
  const SyntaxTape& tape = context.tape;
  const text::Span range = tape.span(token);
  const std::string_view text = tape.source().substr(range.start, range.end - range.start);
  if (ast::is_plain_bare_key(tape, token, text)) return text;
  const toml_text::DecodedText decoded = context.pool.token_text(tape, token);
  return decoded ? decoded.text() : text;
}

// A KEY_VALUE node once read: its leading comments' directives, its keys and
// its value (none when the node has no keys). The node's finding range is
// worked out when first asked for: a key-value merged into a table whose
// ranges already cover it, the most common, never needs it.
struct KeyValueParts {
  // Made member by member, so that the room of the key list is not cleared.
  explicit KeyValueParts(std::uint32_t key_value) : node(key_value) {}

  std::uint32_t node;
  DirectiveList leading;  // held in the arena, or absent
  KeyList keys;
  std::optional<DocumentTreeValue> value;
  std::optional<text::Span> span;  // node_span's answer, once asked

  text::Span node_span(const SyntaxTape& tape) {
    if (!span) span = ast::finding_range(tape, node);
    return *span;
  }
};

// The tree of a key-value below its first key, and the range and symbol range
// of the table that holds that key.
struct KeyValueEntry {
  TableEntry entry;
  text::Span range;
  text::Span symbol_range;
};

KeyValueParts read_key_value(const BuildContext& context, const ast::KeyValue& node, Errors& errors) {
  const SyntaxTape& tape = context.tape;
  // The first KEYS child and the first child of a value kind, and whether
  // a comment stands among the spaces and line breaks that open the
  // children (the comment lines above), in one walk over the children.
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::uint32_t keys = kNone;
  std::uint32_t value = kNone;
  bool in_leading_trivia = true;
  bool leading_comment = false;
  const auto entries = tape.entries();
  for (const std::uint32_t child : tape.children(node.index())) {
    const parser::TapeEntry entry = entries[child];
    if (entry.is_token()) {
      if (in_leading_trivia) {
        leading_comment |= entry.kind == SyntaxKind::COMMENT;
        in_leading_trivia = entry.kind == SyntaxKind::COMMENT || entry.kind == SyntaxKind::WHITESPACE ||
                            entry.kind == SyntaxKind::LINE_BREAK;
      }
      continue;
    }
    in_leading_trivia = false;
    if (keys == kNone && entry.kind == SyntaxKind::KEYS) keys = child;
    if (value == kNone && ast::is_value_kind(entry.kind)) value = child;
  }
  KeyValueParts parts(node.index());
  if (leading_comment) {
    DirectiveBuffer leading;
    take_leading_comments(node, leading, errors);
    adopt(context.arena, parts.leading, leading);
  }
  if (keys == kNone) {
    errors.push_back(DocumentTreeError::incomplete_node(parts.node_span(tape)));
    return parts;
  }
  keys_into_document_tree(context, ast::Keys(tape, keys), errors, parts.keys);
  if (value != kNone) {
    parts.value = value_into_document_tree(context, value, errors);
    return parts;
  }
  const text::Span node_span = parts.node_span(tape);
  errors.push_back(DocumentTreeError::incomplete_node(node_span));
  parts.value = document::TreeIncomplete{{node_span.end, node_span.end}};
  return parts;
}

// What a key-value's value and keys carry once its directives are spread:
// the directives found in the value's node, and the ranges of the table that
// holds the last key (the key-value's node and its value).
struct SpreadKeyValue {
  DirectiveList own;
  text::Span range;
  text::Span symbol_range;
};

// The directives of the comment lines above (`leading`), then those found in
// the value's node, go to the value and every key; the answer is the
// directives found in the value's node. Needs at least one key and the value.
DirectiveList spread_directive_lists(document::TreeArena& arena, KeyValueParts& parts) {
  DocumentTreeValue& value = *parts.value;
  DirectiveList own;
  if (const DirectiveList* found = value.comment_directives()) own = *found;
  DirectiveList all = parts.leading;
  if (own) document::append_directives(arena, all, own);  // most values carry none
  if (all && !all->empty()) {
    value.set_comment_directives(arena, all);
    for (Key& key : parts.keys) key.comment_directives = all;
  }
  return own;
}

// spread_directive_lists, with the ranges of the table holding the last key.
SpreadKeyValue spread_directives(const SyntaxTape& tape, document::TreeArena& arena, KeyValueParts& parts) {
  const DirectiveList own = spread_directive_lists(arena, parts);
  const DocumentTreeValue& value = *parts.value;
  const text::Span node_span = parts.node_span(tape);
  return {own, document::cover(node_span, value.range()), document::cover(node_span, value.symbol_range())};
}

// The range and symbol range of the partial tree's table that holds
// `keys[position]`: the last key's table has the key-value's; each ParentKey
// table above it starts at its own key.
std::pair<text::Span, text::Span> holder_spans(KeyValueParts& parts, const SpreadKeyValue& spread,
                                               std::size_t position) {
  if (position + 1 == parts.keys.size()) return {spread.range, spread.symbol_range};
  const std::uint32_t start = parts.keys[position].range.start;
  return {{start, spread.range.end}, {start, spread.symbol_range.end}};
}

// The entry of `keys[first]` in the partial tree of a key-value, whose
// directives are spread: with one key left, that key and the value; with more,
// the last key and the value make the KeyValue table (which keeps the two
// lists apart), held by one ParentKey table per key after `first`.
[[gnu::noinline]] KeyValueEntry key_value_entry(document::TreeArena& arena, KeyValueParts& parts,
                                                const SpreadKeyValue& spread, std::size_t first) {
  DocumentTreeValue& value = *parts.value;
  KeyList& keys = parts.keys;
  std::size_t position = keys.size() - 1;
  if (position == first) return {{keys[position], value}, spread.range, spread.symbol_range};

  // Each table here is fresh, so its one key is new.
  DocumentTreeTable table;
  table.kind = TableKind::KeyValue;
  table.range = spread.range;
  table.symbol_range = spread.symbol_range;
  adopt(arena, table, &DocumentTreeTable::set_comment_directives, parts.leading);
  adopt(arena, table, &DocumentTreeTable::set_inner_comment_directives, spread.own);
  table.entries.append(arena, {keys[position], value});
  while (--position > first) {
    DocumentTreeTable parent;
    parent.kind = TableKind::ParentKey;
    parent.range = {keys[position].range.start, table.range.end};
    parent.symbol_range = {keys[position].range.start, table.symbol_range.end};
    parent.set_comment_directives(arena, keys[position].comment_directives);
    parent.entries.append(arena, {keys[position], DocumentTreeValue(arena, std::move(table))});
    table = std::move(parent);
  }
  const text::Span range{keys[first].range.start, table.range.end};
  const text::Span symbol_range{keys[first].range.start, table.symbol_range.end};
  return {{keys[first], DocumentTreeValue(arena, std::move(table))}, range, symbol_range};
}

// The partial tree of a key-value: the KeyValue table holding the last key
// and the value inside one ParentKey table per earlier key. Without keys it
// is the empty KeyValue table.
DocumentTreeTable key_value_table(const SyntaxTape& tape, document::TreeArena& arena, KeyValueParts parts) {
  DocumentTreeTable table;
  table.range = table.symbol_range = parts.node_span(tape);
  if (parts.keys.empty() || !parts.value) {
    table.kind = TableKind::KeyValue;
    adopt(arena, table, &DocumentTreeTable::set_comment_directives, parts.leading);
    return table;
  }
  const bool single = parts.keys.size() == 1;
  DirectiveList leading = parts.leading;
  const SpreadKeyValue spread = spread_directives(tape, arena, parts);
  KeyValueEntry built = key_value_entry(arena, parts, spread, 0);
  table.range = built.range;
  table.symbol_range = built.symbol_range;
  if (single) {
    table.kind = TableKind::KeyValue;
    adopt(arena, table, &DocumentTreeTable::set_comment_directives, leading);
    adopt(arena, table, &DocumentTreeTable::set_inner_comment_directives, spread.own);
  } else {
    table.kind = TableKind::ParentKey;
    table.set_comment_directives(arena, built.entry.key.comment_directives);
  }
  table.entries.append(arena, built.entry);
  return table;
}

// Inserts the entry as DocumentTreeTable::insert does. A key new in the
// table, the most common, is appended here, without the list of errors that
// only a key already present can fill.
void insert_entry(document::TreeArena& arena, DocumentTreeTable& table, const Key& key, const DocumentTreeValue& value,
                  Errors& errors) {
  if (table.entries.find(key.text) == nullptr) {
    table.entries.append(arena, TableEntry{key, value});
    return;
  }
  append_errors(errors, table.insert(arena, key, value));
}

void widen(DocumentTreeTable& table, text::Span range, text::Span symbol_range) {
  table.range = document::cover(table.range, range);
  table.symbol_range = document::cover(table.symbol_range, symbol_range);
}

// Whether both of the table's ranges hold all of `span`.
bool covers(const DocumentTreeTable& table, text::Span span) {
  return table.range.start <= span.start && span.end <= table.range.end && table.symbol_range.start <= span.start &&
         span.end <= table.symbol_range.end;
}

// Merges a key-value into the root, a header's table or an inline table
// being built, with `trailing` (the directives after an inline table's comma,
// or none) attached as attach_key_value_directives does to its partial tree:
// the same as merging that partial tree, whose kind these tables always admit
// and whose own directive lists a merge drops, without making it. Where the
// key prefixes are already dotted-key tables that the merge would only widen
// and enter, they are widened and entered here, and only the rest of the
// partial tree is made and inserted where the merge would first do more.
void merge_key_value(const BuildContext& context, DocumentTreeTable& table, const ast::KeyValue& node,
                     KeyValueParts parts, const DirectiveList& trailing, Errors& errors) {
  document::TreeArena& arena = context.arena;
  const SyntaxTape& tape = context.tape;
  if (table.kind != TableKind::Root && table.kind != TableKind::Table) {
    const auto keys = node.keys();
    DocumentTreeTable key_value = key_value_table(tape, arena, std::move(parts));
    if (trailing && keys && !key_value.entries.empty()) {
      attach_key_value_directives(context, key_value.entries[0], *keys, trailing);
    }
    append_errors(errors, document::merge_table(arena, table, std::move(key_value)));
    return;
  }
  if (parts.keys.empty() || !parts.value) {
    const text::Span node_span = parts.node_span(tape);
    widen(table, node_span, node_span);
    return;
  }
  if (parts.keys.size() == 1 && !trailing && covers(table, tape.span(node.index()))) {
    // The most common: one key, its value the entry, in a table made from the
    // node that holds the key-value (the root, a header, an inline table).
    // Every range within the key-value lies in its node's span, which the
    // table's ranges already cover: widening them would change nothing, so
    // the key-value's ranges are not worked out.
    spread_directive_lists(arena, parts);
    insert_entry(arena, table, parts.keys[0], *parts.value, errors);
    return;
  }
  const SpreadKeyValue spread = spread_directives(tape, arena, parts);
  if (parts.keys.size() == 1 && !trailing) {  // one key, its value the entry
    widen(table, spread.range, spread.symbol_range);
    insert_entry(arena, table, parts.keys[0], *parts.value, errors);
    return;
  }
  const auto [range, symbol_range] = holder_spans(parts, spread, 0);
  widen(table, range, symbol_range);
  if (trailing) {
    // Rare: the directives go onto the keys of the partial tree, which is
    // made whole.
    KeyValueEntry built = key_value_entry(arena, parts, spread, 0);
    if (const auto keys = node.keys()) attach_key_value_directives(context, built.entry, *keys, trailing);
    insert_entry(arena, table, built.entry.key, built.entry.value, errors);
    return;
  }
  DocumentTreeTable* receiving = &table;
  const std::size_t last = parts.keys.size() - 1;
  std::size_t position = 0;
  for (; position < last; ++position) {
    TableEntry* existing = receiving->entries.find(parts.keys[position].text);
    if (existing == nullptr || !existing->value.is_table()) break;
    DocumentTreeTable& present = existing->value.as_table();
    // A dotted-key table takes the ParentKey table of the next key, and a
    // KeyValue table the last key's table when that key is new in it; the
    // merge would widen it and go on into it. Anything else is left to the
    // merge.
    const bool entered = present.kind == TableKind::ParentKey ||
                         (present.kind == TableKind::KeyValue &&
                          (position + 1 < last || present.entries.find(parts.keys[last].text) == nullptr));
    if (!entered) break;
    const auto [held_range, held_symbol_range] = holder_spans(parts, spread, position + 1);
    widen(present, held_range, held_symbol_range);
    receiving = &present;
  }
  KeyValueEntry built = key_value_entry(arena, parts, spread, position);
  insert_entry(arena, *receiving, built.entry.key, built.entry.value, errors);
}

// The key-values of a KEY_VALUE_GROUP, merged into `table` one by one.
void merge_key_value_group(const BuildContext& context, const ast::KeyValueGroup& group, DocumentTreeTable& table,
                           Errors& errors) {
  for (const std::uint32_t child : group.children()) {
    if (const auto key_value = ast::cast<ast::KeyValue>(context.tape, child)) {
      merge_key_value(context, table, *key_value, read_key_value(context, *key_value, errors), {}, errors);
    } else if (const auto comma = ast::cast<ast::Comma>(context.tape, child)) {
      // A comma after a key-value line carries no data (the linter reports
      // it), but its comments are checked like all others.
      DirectiveBuffer unused;
      take_comma_comments(*comma, unused, errors);
    }
  }
}

// Both kinds of header: the header's table with its directive lists and its
// body, and the header's keys in `keys` (none when it has none).
template <class Header>
[[gnu::always_inline]] inline DocumentTreeTable header_table(const BuildContext& context, const Header& node,
                                                              KeyList& keys, Errors& errors) {
  constexpr bool kArrayOfTables = std::is_same_v<Header, ast::ArrayOfTable>;
  const SyntaxTape& tape = context.tape;
  // From the "[" (or "[[") on: the comment lines above the header and the
  // line breaks that end the body are not shown.
  const text::Span node_span = ast::finding_range(tape, node.index(), ast::TrailingComment::Included);

  DocumentTreeTable table;
  table.kind = TableKind::Table;
  table.range = table.symbol_range = node_span;

  // The comment lines above the header and the comment trailing it; then the
  // comment groups that open the body.
  DirectiveBuffer header_directives;
  take_leading_comments(node, header_directives, errors);
  if (const auto trailing = ast::trailing_comment_after(
          node, kArrayOfTables ? SyntaxKind::DOUBLE_BRACKET_END : SyntaxKind::BRACKET_END)) {
    take_comment(*trailing, header_directives, errors);
  }
  DirectiveBuffer inner;
  ast::ChildIter body(node);
  while (const auto group = ast::next_table_header_dangling_comment_group(body)) {
    take_comment_group(*group, inner, errors);
  }
  document::TreeArena& arena = context.arena;
  adopt(arena, table, &DocumentTreeTable::set_comment_directives, header_directives);
  adopt(arena, table, &DocumentTreeTable::set_inner_comment_directives, inner);

  const auto keys_node = node.keys();
  if (!keys_node) {
    errors.push_back(DocumentTreeError::incomplete_node(node_span));
    return table;
  }
  keys_into_document_tree(context, *keys_node, errors, keys);
  if (keys.empty()) return table;

  table.entries.reserve(arena, count_grouped_items(tape, node.index(), SyntaxKind::KEY_VALUE_GROUP, [](const auto& entry) {
    return !entry.is_token() && entry.kind == SyntaxKind::KEY_VALUE;
  }));
  // The comment groups between and after the key-value groups of the body.
  DirectiveBuffer dangling;
  while (const auto group = ast::next_table_body_group(body)) {
    if (const auto* key_values = std::get_if<ast::KeyValueGroup>(&*group)) {
      merge_key_value_group(context, *key_values, table, errors);
    } else {
      take_comment_group(std::get<ast::DanglingCommentGroup>(*group), dangling, errors);
    }
  }
  adopt(arena, table, &DocumentTreeTable::set_dangling_comment_directives, dangling);
  return table;
}

// Whether the header's key at `position` names an earlier array of tables
// (the header index knows).
bool names_array_of_tables(const ast::HeaderInfo& info, std::size_t position) {
  return position < info.array_of_tables_indices.size() && info.array_of_tables_indices[position] != 0;
}

// Wraps a header's table key by key from the last down to `keys[stop]`: a key
// prefix that names an earlier array of tables takes the table into that
// array's last element. The result is the parent table holding `keys[stop]`.
template <bool kArrayOfTables>
[[gnu::always_inline]] inline DocumentTreeTable wrap_header_table(document::TreeArena& arena, DocumentTreeTable table,
                                                                   KeyList& keys, const ast::HeaderInfo& info,
                                                                   std::size_t stop, Errors& errors) {
  std::size_t position = keys.size() - 1;
  if constexpr (kArrayOfTables) {
    // The header's directives move to the array of tables and its last key.
    Key& last = keys[position];
    last.comment_directives = table.comment_directives();
    table.set_comment_directives(arena, {});
    DocumentTreeArray array;
    array.kind = document::ArrayKind::ArrayOfTable;
    array.range = table.range;
    array.symbol_range = table.symbol_range;
    array.set_comment_directives(arena, last.comment_directives);
    DocumentTreeTable parent = DocumentTreeTable::new_parent(arena, table);
    array.values.push_back(arena, DocumentTreeValue(arena, std::move(table)));
    parent.entries.append(arena, {last, DocumentTreeValue(arena, std::move(array))});  // the parent is fresh
    table = std::move(parent);
  } else {
    keys[position].comment_directives = table.comment_directives();
    append_errors(errors, document::insert_table_by_header(arena, table, keys[position]));
  }
  while (position-- > stop) {
    if constexpr (!kArrayOfTables) keys[position].comment_directives = table.comment_directives();
    if (names_array_of_tables(info, position)) {
      append_errors(errors, document::insert_array_of_tables_element(arena, table, keys[position]));
    } else {
      append_errors(errors, document::insert_table_by_header(arena, table, keys[position]));
    }
  }
  return table;
}

// What the header index knows of the header. Only the keys before the last
// are asked about, and only whether they name an array of tables, so a header
// of one key needs nothing of it: the empty info stands in.
template <class Header>
ast::HeaderInfo header_info(const BuildContext& context, const Header& node, const KeyList& keys) {
  if (keys.size() < 2) return {};
  return ast::HeaderIndex::lookup(context.tape, node.index());
}

// What the header index knows of the headers merged into the root, asked
// only where it can tell more than the empty info. Until a header needs it,
// one whose first key opens an array-of-tables header, the index is not
// built: a document whose arrays of tables sit apart from its dotted headers
// (a manifest's [[bin]] beside its [dependencies.x]) never builds it.
class RootHeaderInfo {
 public:
  // `arrays_of_tables`: whether the document has an array-of-tables header.
  explicit RootHeaderInfo(bool arrays_of_tables) : arrays_of_tables_(arrays_of_tables) {}

  template <class Header>
  ast::HeaderInfo of(const BuildContext& context, const Header& node, const KeyList& keys) {
    if (keys.size() < 2 || !arrays_of_tables_) return {};
    if (!index_asked_ && !may_need_index(context.tape, node.keys())) return {};
    return ast::HeaderIndex::lookup(context.tape, node.index());
  }

 private:
  // Out of line, so that the merge of a header keeps its size.
  [[gnu::noinline]] bool may_need_index(const SyntaxTape& tape, const std::optional<ast::Keys>& keys_node) {
    if (!heads_) heads_.emplace(tape);
    if (keys_node) {
      for (const parser::SyntaxElement first : keys_node->key_nodes()) {
        if (!heads_->may_name_array_of_tables(tape, first.index)) return false;
        break;
      }
    }
    index_asked_ = true;  // from here on the index is there to ask
    return true;
  }

  bool arrays_of_tables_;
  bool index_asked_ = false;
  std::optional<ast::ArrayOfTablesHeads> heads_;  // made when first needed
};

// A header's partial tree: its table wrapped under all of its keys.
template <class Header>
DocumentTreeTable header_into_document_tree(const BuildContext& context, const Header& node, Errors& errors) {
  KeyList keys;
  DocumentTreeTable table = header_table(context, node, keys, errors);
  if (keys.empty()) return table;
  const ast::HeaderInfo info = header_info(context, node, keys);
  return wrap_header_table<std::is_same_v<Header, ast::ArrayOfTable>>(context.arena, std::move(table), keys, info, 0,
                                                                      errors);
}

// The table an existing entry of `receiving` under `key` gives the next key of
// a header, when merging the header's parent table (or parent array of
// tables, by `into_array`) there would only widen that table and go on into
// it; none where the merge would do anything else (append, conflict, add an
// element, report a duplicate).
DocumentTreeTable* table_to_descend(DocumentTreeTable& receiving, const Key& key, bool into_array) {
  TableEntry* existing = receiving.entries.find(key.text);
  if (existing == nullptr) return nullptr;
  DocumentTreeValue& present = existing->value;
  DocumentTreeTable* next = nullptr;
  if (into_array) {
    if (!present.is_array()) return nullptr;
    DocumentTreeArray& array = present.as_array();
    if (array.kind == document::ArrayKind::Array || array.values.empty() || !array.values.back().is_table()) {
      return nullptr;
    }
    next = &array.values.back().as_table();
  } else {
    if (!present.is_table()) return nullptr;
    next = &present.as_table();
  }
  // Every other kind takes a parent table without changing its own kind.
  if (document::is_inline_table(next->kind)) return nullptr;
  return next;
}

// The element of an array of tables that a new element closes, where the tree
// is read only for its errors and keys: no later header reaches it (they reach
// the last element alone), so an empty one without directive lists, which
// its readers tell only by its place and its kind, becomes the tree's one
// shared empty table, and its own record is handed back for the new element.
// A run of empty headers so keeps one table record, not one each. Where the
// document has shown neither an empty key nor a directive list, nothing reads
// what the closed element holds either (the format reads the tree's errors
// alone, the lint its empty keys too): it goes back to the arena and the
// element is shared the same way. None where the element stays as it is.
DocumentTreeTable* share_closed_element(const BuildContext& context, DocumentTreeArray& array,
                                        DocumentTreeTable*& shared) {
  document::TreeArena& arena = context.arena;
  DocumentTreeTable* const found = array.values.empty() ? nullptr : array.values.back().table_if();
  if (found == nullptr || found == shared || found->kind != TableKind::Table ||
      found->has_directive_lists()) {
    return nullptr;
  }
  if (!found->entries.empty()) {
    if (context.use == TreeUse::Values || arena.noted_directive_list_or_empty_key()) return nullptr;
    document::recycle_table_contents(arena, *found, shared);
  }
  DocumentTreeTable& closed = *found;
  if (shared == nullptr) shared = arena.make<DocumentTreeTable>();
  closed.entries.recycle(arena);
  array.values.back() = DocumentTreeValue(shared);
  return &closed;
}

// A header merged into the root with the result of merging its partial tree,
// without making the parent tables of the key prefixes that are already
// there: those tables are widened to the header's table and entered
// directly, as the merge would, and the rest of the partial tree goes in
// where the first prefix is missing or the merge would do more than enter.
// `shared_empty` is the shared empty table of share_closed_element
// (none until one is needed); `header_info` answers for the header index.
// The answer is the text of the header's first key, none when it has no key.
template <class Header>
[[gnu::always_inline]] inline std::optional<std::string_view> merge_header_into_root(
    const BuildContext& context, DocumentTreeTable& root, const Header& node, DocumentTreeTable*& shared_empty,
    RootHeaderInfo& header_info, Errors& errors) {
  KeyList keys;
  DocumentTreeTable table = header_table(context, node, keys, errors);
  // Every parent table of the partial tree has the ranges of the header's
  // table; the root takes anything and is widened to them.
  const text::Span range = table.range;
  const text::Span symbol_range = table.symbol_range;
  if (keys.empty()) {  // the table has no entries to merge
    widen(root, range, symbol_range);
    return std::nullopt;
  }
  const std::string_view first_key = keys[0].text;

  const ast::HeaderInfo info = header_info.of(context, node, keys);
  DocumentTreeTable* receiving = &root;
  std::size_t stop = 0;
  for (; stop + 1 < keys.size(); ++stop) {
    DocumentTreeTable* next = table_to_descend(*receiving, keys[stop], names_array_of_tables(info, stop));
    if (next == nullptr) break;
    widen(*receiving, range, symbol_range);
    receiving = next;
  }
  document::TreeArena& arena = context.arena;
  if constexpr (std::is_same_v<Header, ast::ArrayOfTable>) {
    // Every prefix is there and the last key names an array of tables: the
    // merge of the partial tree would widen the table reached and append the
    // header's table to that array, which is done here without building the
    // partial tree (its array, list and parent table).
    if (stop + 1 == keys.size() && !document::is_inline_table(receiving->kind)) {
      TableEntry* existing = receiving->entries.find(keys[stop].text);
      if (existing != nullptr && existing->value.is_array() &&
          existing->value.as_array().kind != document::ArrayKind::Array) {
        widen(*receiving, range, symbol_range);
        // The header's directives belong to the array of tables, which keeps
        // those of its first header.
        table.set_comment_directives(arena, {});
        DocumentTreeArray& array = existing->value.as_array();
        DocumentTreeTable* record =
            context.use != TreeUse::Values ? share_closed_element(context, array, shared_empty) : nullptr;
        if (record == nullptr) {
          array.push(arena, DocumentTreeValue(arena, std::move(table)));
        } else {
          *record = std::move(table);
          array.push(arena, DocumentTreeValue(record));
        }
        return first_key;
      }
    }
  }
  // The parent table holding `keys[stop]` merges into the table reached as it
  // would have there: that table is widened and takes the one entry.
  append_errors(errors, document::merge_table(arena, *receiving,
                                              wrap_header_table<std::is_same_v<Header, ast::ArrayOfTable>>(
                                                  arena, std::move(table), keys, info, stop, errors)));
  return first_key;
}

// Which of the root's headers, in order, are the last to open with their
// first key: once such a header is merged, no later header reaches the
// root's entry under that key. Keys are told apart by a 32-bit hash of the
// text the tree gives them, so two keys of one hash count as one: a header
// is then taken for one that comes again, which only keeps its entry whole.
// Empty when a header's first key node has no token of its own (the tree
// names it by a later key): nothing is then known.
std::vector<bool> last_headers_of_their_first_keys(const BuildContext& context, const ast::Root& root_node) {
  const SyntaxTape& tape = context.tape;
  const auto header_keys = [&](std::uint32_t child) -> std::optional<std::optional<ast::Keys>> {
    if (const auto header = ast::cast<ast::Table>(tape, child)) return header->keys();
    if (const auto array = ast::cast<ast::ArrayOfTable>(tape, child)) return array->keys();
    return std::nullopt;
  };
  std::size_t count = 0;
  for (const std::uint32_t child : root_node.children()) {
    const SyntaxKind kind = tape.kind(child);
    count += kind == SyntaxKind::TABLE || kind == SyntaxKind::ARRAY_OF_TABLE;
  }
  // Each hash with the last header met under it, in a set zeroed by calloc:
  // of a document whose headers share a few first keys, only the pages those
  // touch are ever used.
  struct Slot {
    std::uint32_t hash;  // 0 for a free slot
    std::uint32_t last;
  };
  const std::size_t slot_count = std::bit_ceil(std::max<std::size_t>(count * 2, 16));
  const std::unique_ptr<Slot, decltype(&std::free)> slots(static_cast<Slot*>(std::calloc(slot_count, sizeof(Slot))),
                                                          &std::free);
  if (slots == nullptr) throw std::bad_alloc();
  const std::size_t mask = slot_count - 1;
  std::uint32_t ordinal = 0;
  for (const std::uint32_t child : root_node.children()) {
    const auto keys = header_keys(child);
    if (!keys) continue;
    if (*keys) {
      for (const parser::SyntaxElement key : (*keys)->key_nodes()) {
        const auto token = own_token(tape, key.index);
        if (!token) return {};
        const std::string_view text = key_token_text(context, *token);
        const std::uint64_t full = platform::text_hash(text);
        const std::uint32_t hash = static_cast<std::uint32_t>(full ^ (full >> 32)) | 1u;
        std::size_t slot = hash & mask;
        while (slots.get()[slot].hash != 0 && slots.get()[slot].hash != hash) slot = (slot + 1) & mask;
        slots.get()[slot] = {hash, ordinal};
        break;
      }
    }
    ++ordinal;
  }
  std::vector<bool> last(count, false);
  for (std::size_t slot = 0; slot < slot_count; ++slot) {
    if (slots.get()[slot].hash != 0) last[slots.get()[slot].last] = true;
  }
  return last;
}

// Where the tree is read for its errors and keys (the format, which reads
// its errors alone) or its errors and empty keys (the lint) and the document
// has shown neither an empty key nor a directive list so far, the root's
// entry under `key` that no later header reaches keeps nothing that anyone
// reads: no later merge looks into it, and the walk for empty keys, should
// one come later, finds none there. What its table holds goes back to the
// arena, the tables and arrays below it too (their list while they are
// handed back is a fraction of what they held), and a header's own table
// becomes the tree's shared empty table (`shared`, made from it when there
// is none yet), so that a document of many headers holds little more than
// the root's entries. `root_keys` is the root's entry count
// before the header was merged: a header adds at most its first key to the
// root, as the last entry, which is then not looked up.
void let_go_of_root_entry(const BuildContext& context, DocumentTreeTable& root, std::string_view key,
                          std::size_t root_keys, DocumentTreeTable*& shared) {
  document::TreeArena& arena = context.arena;
  if (arena.noted_directive_list_or_empty_key()) return;
  TableEntry* entry = nullptr;
  if (root.entries.size() > root_keys && root.entries[root_keys].key.text == key) {
    entry = &root.entries[root_keys];
  } else {
    entry = root.entries.find(key);
  }
  if (entry == nullptr) return;
  DocumentTreeTable* const table = entry->value.table_if();
  if (table == nullptr || table == shared) return;
  bool holds_containers = false;
  for (const TableEntry& held : table->entries) holds_containers |= held.value.is_table() || held.value.is_array();
  if (holds_containers) {
    document::recycle_table_contents(arena, *table, shared);
  } else {
    table->entries.recycle(arena);  // scalars hold nothing of the arena
  }
  if (table->kind != TableKind::Table || table->has_directive_lists()) return;
  if (shared == nullptr) {
    *table = DocumentTreeTable();
    shared = table;
    return;
  }
  entry->value = DocumentTreeValue(shared);
  arena.recycle(table, sizeof(DocumentTreeTable));
}

}  // namespace

DocumentTree into_document_tree(const ast::Root& root_node, text::TomlVersion version,
                                const ast::DecodedTextPool& pool, TreeUse use) {
  auto arena = std::make_shared<document::TreeArena>();
  DocumentTreeTable* root_table = arena->make<DocumentTreeTable>();
  DocumentTree tree{arena, std::shared_ptr<DocumentTreeTable>(arena, root_table), {}};
  const BuildContext context{root_node.tape(), pool, version, *arena, use};
  DocumentTreeTable& root = *root_table;
  root.kind = TableKind::Root;
  root.range = root.symbol_range = root_node.span();

  // The comment groups at the top of the document, then the body's groups.
  ast::ChildIter body(root_node);
  DirectiveBuffer inner;
  while (const auto comment = ast::next_head_comment(body)) take_comment(*comment, inner, tree.errors);
  adopt(*arena, root, &DocumentTreeTable::set_inner_comment_directives, inner);
  DirectiveBuffer dangling;
  while (const auto group = ast::next_body_group(body)) {
    if (const auto* key_values = std::get_if<ast::KeyValueGroup>(&*group)) {
      merge_key_value_group(context, *key_values, root, tree.errors);
    } else {
      take_comment_group(std::get<ast::DanglingCommentGroup>(*group), dangling, tree.errors);
    }
  }
  adopt(*arena, root, &DocumentTreeTable::set_dangling_comment_directives, dangling);

  // The headers, after all of the root's key-values.
  DocumentTreeTable* shared_empty = nullptr;
  const SyntaxTape& tape = root_node.tape();
  bool arrays_of_tables = false;
  for (const std::uint32_t child : root_node.children()) {
    if (tape.kind(child) == SyntaxKind::ARRAY_OF_TABLE) {
      arrays_of_tables = true;
      break;
    }
  }
  RootHeaderInfo header_info(arrays_of_tables);
  // In a tree read for its errors and keys or empty keys, the root's entries
  // that no later header reaches are let go of (let_go_of_root_entry). Which
  // those are takes a pass over all headers, which pays only where many
  // headers open with first keys of their own: it is made once half of the
  // headers so far have added an entry to the root, asked after 1024 headers
  // and at each doubling of that count; the headers before keep theirs.
  std::vector<bool> last_of_first_key;
  std::size_t known = 0;  // last_of_first_key.size()
  std::size_t next_look = use != TreeUse::Values ? 1024 : SIZE_MAX;
  const std::size_t root_keys_before_headers = root.entries.size();
  std::size_t merged = 0;  // headers merged so far
  for (const std::uint32_t child : root_node.children()) {
    const std::size_t root_keys = root.entries.size();
    std::optional<std::string_view> first_key;
    if (const auto header = ast::cast<ast::Table>(tape, child)) {
      first_key = merge_header_into_root(context, root, *header, shared_empty, header_info, tree.errors);
    } else if (const auto array = ast::cast<ast::ArrayOfTable>(tape, child)) {
      first_key = merge_header_into_root(context, root, *array, shared_empty, header_info, tree.errors);
    } else {
      continue;
    }
    if (++merged == next_look) [[unlikely]] {
      if (root.entries.size() - root_keys_before_headers >= merged / 2) {
        next_look = SIZE_MAX;
        if (!arena->noted_directive_list_or_empty_key()) {
          last_of_first_key = last_headers_of_their_first_keys(context, root_node);
          known = last_of_first_key.size();
        }
      } else {
        next_look *= 2;
      }
    }
    if (merged <= known && last_of_first_key[merged - 1] && first_key) {
      let_go_of_root_entry(context, root, *first_key, root_keys, shared_empty);
    }
  }
  tree.holds_directives_or_empty_keys = arena->noted_directive_list_or_empty_key();
  return tree;
}

DocumentTreeTable table_into_document_tree(const BuildContext& context, const ast::Table& table, Errors& errors) {
  return header_into_document_tree(context, table, errors);
}

DocumentTreeTable array_of_table_into_document_tree(const BuildContext& context, const ast::ArrayOfTable& array_of_table,
                                                    Errors& errors) {
  return header_into_document_tree(context, array_of_table, errors);
}

void keys_into_document_tree(const BuildContext& context, const ast::Keys& keys_node, Errors& errors, KeyList& keys) {
  const SyntaxTape& tape = context.tape;
  const std::string_view source = tape.source();
  // The children of the KEYS node are read from the tape unchecked, as a
  // child walk does: they lie within its subtree, which lies in the tape.
  const auto entries = tape.entries();
  const std::uint32_t children_end = keys_node.entry().subtree_end;
  for (std::uint32_t child = keys_node.index() + 1; child < children_end; child = entries[child].subtree_end) {
    const parser::TapeEntry node = entries[child];
    if (!ast::is_key_node(node)) continue;
    // Mostly the key's first child is its token.
    std::optional<std::uint32_t> token;
    if (const std::uint32_t first = child + 1; first < node.subtree_end) {
      const parser::TapeEntry head = entries[first];
      if (head.is_token() && head.kind == node.kind) token = first;
    }
    if (!token) token = search_own_token(tape, child);
    if (!token) {
      errors.push_back(DocumentTreeError::incomplete_node(tape.span(child)));
      continue;
    }
    // The token's range is read once, for its text and the key's range.
    const text::Span range = tape.span(*token);
    std::string_view text = source.substr(range.start, range.end - range.start);
    // Most keys are plain bare keys, their own text: only the others are
    // decoded (a quoted key's escapes, a bare key's characters checked under
    // the version in force). key_token_text gives the same text.
    if (!ast::is_plain_bare_key(tape, *token, text)) {
      const toml_text::DecodedText decoded = context.pool.token_text(tape, *token);
      if (decoded) {
        text = decoded.text();
      } else {
        errors.push_back(DocumentTreeError::parse_string(decoded.error(), tape.span(child)));
      }
    }
    keys.push_back(Key{std::nullopt, text, range, key_kind(node.kind)});
  }
}

DocumentTreeTable key_value_into_document_tree(const BuildContext& context, const ast::KeyValue& node, Errors& errors) {
  return key_value_table(context.tape, context.arena, read_key_value(context, node, errors));
}

void merge_key_value_into(const BuildContext& context, DocumentTreeTable& table, const ast::KeyValue& node,
                          const DirectiveList& trailing, Errors& errors) {
  merge_key_value(context, table, node, read_key_value(context, node, errors), trailing, errors);
}

}  // namespace varno::document_tree
