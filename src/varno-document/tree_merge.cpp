#include "varno-document/tree_merge.hpp"

#include "platform/internal_error.hpp"

namespace varno::document {
namespace {

bool is_table_like(TableKind kind) { return kind == TableKind::Table || is_inline_table(kind); }

bool is_dotted_key_table(TableKind kind) { return kind == TableKind::KeyValue || kind == TableKind::ParentKey; }

// Runs one merge with an explicit stack of table merges in progress, so that
// the depth of the trees never becomes the depth of the call stack. Entries are
// visited depth first in insertion order, as a recursive merge would.
class Merger {
 public:
  explicit Merger(TreeArena& arena) : arena_(arena) {}

  // Merges `incoming` into `receiving`. `nested` tells a table met under a key
  // of a merge from the table a merge starts with: a header's table receives
  // its own dotted key-values, while a header table met under a key must not
  // receive another header's dotted keys.
  void merge_tables(DocumentTreeTable& receiving, DocumentTreeTable& incoming, bool nested);
  void merge_arrays(DocumentTreeArray& receiving, DocumentTreeArray incoming);
  // The per-entry rule: append, merge or DuplicateKey; merges it starts are
  // finished before it returns.
  void insert_entry(DocumentTreeTable& receiving, TableEntry entry);
  // Visits every merge queued below, depth first.
  void finish();
  std::vector<DocumentTreeError> take_errors() { return std::move(errors_); }

 private:
  // A table merge whose entries are still being visited.
  struct Frame {
    DocumentTreeTable* receiving;
    DocumentTreeTable incoming;  // its entries are moved out one by one
    std::size_t next = 0;
  };

  // The kind gate, the widening and the directive lists: false when
  // `incoming` may not enter `receiving`.
  bool open(DocumentTreeTable& receiving, DocumentTreeTable& incoming, bool nested);
  bool admits(DocumentTreeTable& receiving, const DocumentTreeTable& incoming, bool nested, bool& takes_lists);
  // Queues a merge met under a key; `finish` visits it.
  void start_nested(DocumentTreeTable& receiving, DocumentTreeTable&& incoming);
  void insert_one(DocumentTreeTable& receiving, TableEntry entry);
  // Reports the entry's key as a duplicate; its value goes back to the arena.
  [[gnu::cold, gnu::noinline]] void drop_duplicate(const TableEntry& entry);

  TreeArena& arena_;
  std::vector<Frame> frames_;
  std::vector<DocumentTreeError> errors_;
};

bool Merger::admits(DocumentTreeTable& receiving, const DocumentTreeTable& incoming, bool nested,
                    bool& takes_lists) {
  takes_lists = false;
  const TableKind kind = incoming.kind;
  switch (receiving.kind) {
    case TableKind::Root:
      return true;
    case TableKind::Table:
      // A header's table takes its own body's key-values; met under a key, it
      // was defined by a header, and dotted keys may not extend it.
      return !is_table_like(kind) && !(nested && is_dotted_key_table(kind));
    case TableKind::ParentTable:
      // An inline table is a whole value: it cannot define a table that a
      // header has already created.
      if (is_inline_table(kind) || kind == TableKind::ParentKey) return false;
      if (kind == TableKind::Table) {
        receiving.kind = kind;
        takes_lists = true;
      }
      return true;
    case TableKind::InlineTable:
    case TableKind::InlineTableWithComment:
      return kind == TableKind::Root;
    case TableKind::ParentKey:
      if (is_table_like(kind)) {
        receiving.kind = kind;
        return false;
      }
      return true;
    case TableKind::KeyValue:
      if (is_table_like(kind)) return false;
      if (kind == TableKind::KeyValue) {
        for (const TableEntry& entry : incoming.entries) {
          const DocumentTreeValue* existing = receiving.find(entry.key.text);
          if (existing == nullptr) continue;
          const DocumentTreeValue* table = existing->is_table()      ? existing
                                           : entry.value.is_table() ? &entry.value
                                                                    : nullptr;
          if (table != nullptr && is_inline_table(table->as_table().kind)) return false;
        }
      }
      return true;
  }
  platform::internal_failure("unknown table kind");
}

bool Merger::open(DocumentTreeTable& receiving, DocumentTreeTable& incoming, bool nested) {
  bool takes_lists = false;
  if (!admits(receiving, incoming, nested, takes_lists)) {
    errors_.push_back(DocumentTreeError::conflict_table(receiving.symbol_range, incoming.symbol_range));
    return false;
  }
  receiving.range = cover(receiving.range, incoming.range);
  receiving.symbol_range = cover(receiving.symbol_range, incoming.symbol_range);
  if (takes_lists) receiving.take_present_directive_lists(arena_, incoming);
  return true;
}

void Merger::merge_tables(DocumentTreeTable& receiving, DocumentTreeTable& incoming, bool nested) {
  if (!open(receiving, incoming, nested)) return;
  for (const TableEntry& entry : incoming.entries) insert_entry(receiving, entry);
}

// `incoming` is a table of the tree being merged in, which nothing reads once
// its entries are taken: its room goes back to the arena.
void Merger::start_nested(DocumentTreeTable& receiving, DocumentTreeTable&& incoming) {
  if (open(receiving, incoming, true) && !incoming.entries.empty()) {
    frames_.push_back(Frame{&receiving, std::move(incoming)});
  }
  arena_.recycle(&incoming, sizeof(DocumentTreeTable));
}

void Merger::merge_arrays(DocumentTreeArray& receiving, DocumentTreeArray incoming) {
  const auto conflict = [&] {
    errors_.push_back(DocumentTreeError::conflict_array(receiving.symbol_range, incoming.symbol_range));
  };
  switch (incoming.kind) {
    case ArrayKind::ArrayOfTable:
    case ArrayKind::Array:
      if ((receiving.kind == ArrayKind::Array) != (incoming.kind == ArrayKind::Array)) return conflict();
      for (const DocumentTreeValue& value : incoming.values) receiving.push(arena_, value);
      incoming.values.recycle(arena_);
      return;
    case ArrayKind::ParentArrayOfTable: {
      if (receiving.kind == ArrayKind::Array) return conflict();
      if (incoming.values.empty() || !incoming.values.back().is_table()) {
        platform::internal_failure("internal error: entered unreachable code: Parent of array of tables must have one table.");
      }
      DocumentTreeValue element = incoming.values.back();
      incoming.values.recycle(arena_);
      if (receiving.values.empty() || !receiving.values.back().is_table()) {
        receiving.push(arena_, element);
      } else {
        start_nested(receiving.values.back().as_table(), std::move(element.as_table()));
      }
      return;
    }
  }
}

void Merger::insert_one(DocumentTreeTable& receiving, TableEntry entry) {
  TableEntry* existing = receiving.entries.find(entry.key.text);
  if (existing == nullptr) {
    receiving.entries.append(arena_, entry);
    return;
  }
  DocumentTreeValue& present = existing->value;
  DocumentTreeValue& added = entry.value;
  if (present.is_array() && added.is_array() && present.as_array().kind != ArrayKind::Array &&
      added.as_array().kind != ArrayKind::Array) {
    // The added array is a record of the tree being merged in, which nothing
    // reads once its elements are taken: its room goes back to the arena, as
    // a merged table's does, for the next header's array to take.
    DocumentTreeArray& record = added.as_array();
    merge_arrays(present.as_array(), std::move(record));
    arena_.recycle(&record, sizeof(DocumentTreeArray));
  } else if (present.is_table() && added.is_table()) {
    start_nested(present.as_table(), std::move(added.as_table()));
  } else {
    drop_duplicate(entry);
  }
}

void Merger::drop_duplicate(const TableEntry& entry) {
  errors_.push_back(DocumentTreeError::duplicate_key(entry.key.text, entry.key.range));
  // The value stays out of the tree and nothing else points at it: a key
  // repeated on every line costs no table or array record each time.
  recycle_value(arena_, entry.value);
}

void Merger::insert_entry(DocumentTreeTable& receiving, TableEntry entry) {
  insert_one(receiving, std::move(entry));
  finish();
}

void Merger::finish() {
  while (!frames_.empty()) {
    Frame& top = frames_.back();
    if (top.next == top.incoming.entries.size()) {
      top.incoming.entries.recycle(arena_);
      frames_.pop_back();
      continue;
    }
    DocumentTreeTable& receiving = *top.receiving;
    const TableEntry entry = top.incoming.entries[top.next++];
    insert_one(receiving, entry);  // may push a frame; `top` is not used after it
  }
}

}  // namespace

std::vector<DocumentTreeError> merge_table(TreeArena& arena, DocumentTreeTable& receiving, DocumentTreeTable incoming) {
  Merger merger(arena);
  merger.merge_tables(receiving, incoming, false);
  incoming.entries.recycle(arena);
  return merger.take_errors();
}

std::vector<DocumentTreeError> merge_array(TreeArena& arena, DocumentTreeArray& receiving, DocumentTreeArray incoming) {
  Merger merger(arena);
  merger.merge_arrays(receiving, std::move(incoming));
  merger.finish();
  return merger.take_errors();
}

std::vector<DocumentTreeError> DocumentTreeTable::insert(TreeArena& arena, Key key, DocumentTreeValue value) {
  // A new key, the common case, is appended without setting up a merge.
  if (entries.find(key.text) == nullptr) {
    entries.append(arena, TableEntry{key, value});
    return {};
  }
  Merger merger(arena);
  merger.insert_entry(*this, TableEntry{key, value});
  return merger.take_errors();
}

// The parent is fresh, so the key is always new in it.
std::vector<DocumentTreeError> insert_table_by_header(TreeArena& arena, DocumentTreeTable& table, Key key) {
  DocumentTreeTable parent = DocumentTreeTable::new_parent(arena, table);
  parent.entries.append(arena, {key, DocumentTreeValue(arena, std::move(table))});
  table = std::move(parent);
  return {};
}

std::vector<DocumentTreeError> insert_array_of_tables_element(TreeArena& arena, DocumentTreeTable& table, Key key) {
  DocumentTreeTable parent = DocumentTreeTable::new_parent(arena, table);
  DocumentTreeArray array;
  array.kind = ArrayKind::ParentArrayOfTable;
  array.range = table.range;
  array.symbol_range = table.symbol_range;
  array.set_comment_directives(arena, key.comment_directives);
  array.values.push_back(arena, DocumentTreeValue(arena, std::move(table)));
  parent.entries.append(arena, {key, DocumentTreeValue(arena, std::move(array))});
  table = std::move(parent);
  return {};
}

}  // namespace varno::document
