/*
 * Implements the records of the document tree and the storage work behind them. Values are small
 * variants that refer to tables and arrays held in a TreeArena, so copying a value shares its
 * container, while copy_value builds new ones. Table entries sit in one arena piece that gains a
 * hash index once the table outgrows a linear search. Directive lists are shared and replaced
 * rather than edited, which keeps copies independent of each other's later settings. Discarded
 * containers go back to the arena through an explicit walk, not through destructors.
 */
#include "varno-document/document_tree.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "platform/internal_error.hpp"
#include "platform/text_hash.hpp"

namespace varno::document {

// Growing a table hands the arena only a pointer and byte counts, so entries move as raw bytes
// with no constructor or destructor run. A member that needs either would break that.
static_assert(std::is_trivially_copyable_v<TableEntry>);

// ---- DirectiveList -------------------------------------------------------

// The comments own their content texts: the arena destroys them when it goes,
// those made so far even when a copy throws.
DirectiveList DirectiveList::copied(TreeArena& arena, std::span<const CommentDirectiveText> first,
                                    std::span<const CommentDirectiveText> second) {
  arena.note_directive_list();
  auto* storage = static_cast<CommentDirectiveText*>(
      arena.allocate(sizeof(CommentDirectiveText) * (first.size() + second.size()), alignof(CommentDirectiveText)));
  Held* held = arena.make<Held>();
  // Registered before the first copy is made, while the span is still empty, so there is no moment
  // when a finished copy lacks its cleanup.
  arena.on_release(
      [](void* object) {
        for (const CommentDirectiveText& comment : static_cast<Held*>(object)->comments) std::destroy_at(&comment);
      },
      held);
  std::size_t made = 0;
  for (const auto part : {first, second}) {
    for (const CommentDirectiveText& comment : part) {
      std::construct_at(storage + made, comment);
      // The span grows only after the copy has succeeded. If the third of five copies throws, it
      // covers two comments and the release function never touches raw storage.
      held->comments = {storage, ++made};
    }
  }
  return DirectiveList(held);
}

DirectiveList DirectiveList::hold(TreeArena& arena, const std::optional<std::vector<CommentDirectiveText>>& comments) {
  if (!comments) return {};
  return copied(arena, *comments, {});
}

DirectiveList DirectiveList::join(TreeArena& arena, const DirectiveList& first, const DirectiveList& second) {
  // With nothing to add, the first list is shared as it is. When the first is absent, the second
  // is returned, so a present but empty second list still gives a present result.
  if (!second || second->empty()) return first ? first : second;
  if (!first || first->empty()) return second;
  return copied(arena, *first, *second);
}

bool operator==(const DirectiveList& a, const DirectiveList& b) {
  // Two absent lists are equal, but an absent list differs from a present empty one.
  if (!a || !b) return !a && !b;
  return std::equal(a->begin(), a->end(), b->begin(), b->end());
}

void append_directives(TreeArena& arena, DirectiveList& target, const DirectiveList& list) {
  if (!list) return;
  target = DirectiveList::join(arena, target, list);
}

std::string_view table_kind_name(TableKind kind) {
  switch (kind) {
    case TableKind::InlineTable: return "InlineTable";
    case TableKind::InlineTableWithComment: return "InlineTableWithComment";
    case TableKind::Root: return "Root";
    case TableKind::Table: return "Table";
    case TableKind::ParentTable: return "ParentTable";
    case TableKind::ParentKey: return "ParentKey";
    case TableKind::KeyValue: return "KeyValue";
  }
  // Reached only for a number that is no enumerator, such as the unused 5. The switch has no
  // default, so a compiler can warn about a kind added without a name.
  platform::internal_failure("unknown table kind");
}

std::string_view array_kind_name(ArrayKind kind) {
  // The order must follow the numbers of ArrayKind, which index this table; at() throws for a
  // number past the last name.
  constexpr std::array<std::string_view, 3> kNames{"ArrayOfTable", "ParentArrayOfTable", "Array"};
  return kNames.at(static_cast<std::size_t>(kind));
}

// ---- DocumentTreeValue ---------------------------------------------------

DocumentTreeValue::DocumentTreeValue(TreeArena& arena, DocumentTreeArray array)
    : payload_(arena.make<DocumentTreeArray>(std::move(array))) {
  arena.note_container();
}

DocumentTreeValue::DocumentTreeValue(TreeArena& arena, DocumentTreeTable table)
    : payload_(arena.make<DocumentTreeTable>(std::move(table))) {
  arena.note_container();
}

template <class T>
const T& DocumentTreeValue::payload_as() const {
  // For tables and arrays T is itself a pointer type, so the const here covers the pointer and not
  // the container. That is how the mutable as_array and as_table can go through this const
  // function.
  const T* payload = std::get_if<T>(&payload_);
  if (payload == nullptr) {
    platform::internal_failure(fmt::format("a {} document tree value was read as another kind", kind()));
  }
  return *payload;
}

text::Span DocumentTreeValue::range() const {
  return std::visit(
      [](const auto& alternative) -> text::Span {
        using T = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_pointer_v<T>) {
          return alternative->range;
        } else {
          return alternative.range;
        }
      },
      payload_);
}

text::Span DocumentTreeValue::symbol_range() const {
  if (is_array()) return as_array().symbol_range;
  if (is_table()) return as_table().symbol_range;
  return range();
}

const DirectiveList* DocumentTreeValue::comment_directives() const {
  return std::visit(
      [](const auto& alternative) -> const DirectiveList* {
        using T = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<T, TreeIncomplete>) {
          return nullptr;
        } else if constexpr (std::is_pointer_v<T>) {
          return &alternative->comment_directives();
        } else {
          return &alternative.comment_directives;
        }
      },
      payload_);
}

void DocumentTreeValue::set_comment_directives(TreeArena& arena, const DirectiveList& list) {
  std::visit(
      [&](auto& alternative) {
        using T = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<T, TreeIncomplete>) {
          return;
        } else if constexpr (std::is_pointer_v<T>) {
          // This writes to the shared container, so each value that refers to the same table or
          // array sees the new list. In the scalar branch below only this one value changes.
          alternative->set_comment_directives(arena, list);
        } else {
          alternative.comment_directives = list;
        }
      },
      payload_);
}

const TreeBoolean& DocumentTreeValue::as_boolean() const { return payload_as<TreeBoolean>(); }
const TreeInteger& DocumentTreeValue::as_integer() const { return payload_as<TreeInteger>(); }
const TreeFloat& DocumentTreeValue::as_float() const { return payload_as<TreeFloat>(); }
const TreeString& DocumentTreeValue::as_string() const { return payload_as<TreeString>(); }
const TreeOffsetDateTime& DocumentTreeValue::as_offset_date_time() const { return payload_as<TreeOffsetDateTime>(); }
const TreeLocalDateTime& DocumentTreeValue::as_local_date_time() const { return payload_as<TreeLocalDateTime>(); }
const TreeLocalDate& DocumentTreeValue::as_local_date() const { return payload_as<TreeLocalDate>(); }
const TreeLocalTime& DocumentTreeValue::as_local_time() const { return payload_as<TreeLocalTime>(); }
const TreeIncomplete& DocumentTreeValue::as_incomplete() const { return payload_as<TreeIncomplete>(); }

const DocumentTreeArray& DocumentTreeValue::as_array() const { return *payload_as<DocumentTreeArray*>(); }
const DocumentTreeTable& DocumentTreeValue::as_table() const { return *payload_as<DocumentTreeTable*>(); }
DocumentTreeArray& DocumentTreeValue::as_array() { return *payload_as<DocumentTreeArray*>(); }
DocumentTreeTable& DocumentTreeValue::as_table() { return *payload_as<DocumentTreeTable*>(); }

// ---- TableEntries --------------------------------------------------------

namespace {
std::size_t hash_key(std::string_view text) { return static_cast<std::size_t>(platform::text_hash(text)); }
}  // namespace

TableEntry* TableEntries::find(std::string_view key_text) {
  // Casting const away is sound here because this overload runs on a non-const table, whose
  // entries are mutable.
  return const_cast<TableEntry*>(std::as_const(*this).find(key_text));
}

const TableEntry* TableEntries::find(std::string_view key_text) const {
  if (!is_indexed()) {
    for (const TableEntry& entry : *this) {
      if (entry.key.text == key_text) return &entry;
    }
    return nullptr;
  }
  const std::uint32_t* const slots = this->slots();
  // The slot count is a power of two, so the mask replaces a modulo: capacity 32 gives
  // bit_ceil(48) = 64 slots and mask 63. There are more slots than entries, so the probe below
  // always meets a free slot and ends.
  const std::size_t mask = slot_count(capacity_) - 1;
  for (std::size_t slot = hash_key(key_text) & mask;; slot = (slot + 1) & mask) {
    // Slots hold the position plus one, so that 0 can mean free: the entry at position 4 is stored
    // as 5.
    const std::uint32_t position = slots[slot];
    if (position == 0) return nullptr;
    if (data_[position - 1].key.text == key_text) return &data_[position - 1];
  }
}

[[gnu::always_inline]] inline void TableEntries::index_last() {
  // Expects an index that is already valid for the earlier entries. No key comparison is made, as
  // the caller vouches that the key is new; a repeated key would be stored but find would keep
  // returning the earlier entry.
  std::uint32_t* const slots = this->slots();
  const std::size_t mask = slot_count(capacity_) - 1;
  std::size_t slot = hash_key(data_[size_ - 1].key.text) & mask;
  while (slots[slot] != 0) slot = (slot + 1) & mask;
  slots[slot] = size_;
}

void TableEntries::append(TreeArena& arena, const TableEntry& entry) {
  if (entry.key.text.empty()) [[unlikely]] arena.note_empty_key();
  // Growing by appends alone gives capacities 1, 2, 4, 8, 16, 32. After reserve(20), the 21st
  // entry moves the table to 32.
  if (size_ == capacity_) move_to(arena, std::bit_ceil(std::size_t{capacity_} + 1));
  data_[size_++] = entry;
  if (!is_indexed()) return;
  // The first entry past the in-place search makes the index; later ones
  // join it.
  if (size_ == kLinearSearchLimit + 1) {
    // At 17 entries the slots have not been written yet, even if the room for them was reserved
    // long before, so all entries are indexed at once rather than just the last.
    rebuild_index();
  } else {
    index_last();
  }
}

void TableEntries::recycle(TreeArena& arena) {
  // The size handed back is worked out from the capacity, so this must come before the table is
  // reset.
  if (data_ != nullptr) arena.recycle(data_, piece_bytes(capacity_));
  *this = TableEntries();
}

void TableEntries::move_to(TreeArena& arena, std::size_t capacity) {
  const std::size_t bytes = piece_bytes(capacity);
  if (data_ == nullptr) {
    data_ = static_cast<TableEntry*>(arena.allocate(bytes, alignof(TableEntry)));
  } else {
    // Only the entries are carried over. The old index is useless in the new piece, because both
    // its place and its mask depend on the capacity.
    data_ = static_cast<TableEntry*>(
        arena.grow(data_, sizeof(TableEntry) * size_, piece_bytes(capacity_), bytes, alignof(TableEntry)));
  }
  // Must be set before the rebuild, since slots() and slot_count read the new capacity. At 16
  // entries growing to 32, no rebuild happens here; append makes the index when it adds the 17th.
  capacity_ = static_cast<std::uint32_t>(capacity);
  if (is_indexed()) rebuild_index();
}

void TableEntries::rebuild_index() {
  std::uint32_t* const slots = this->slots();
  const std::size_t count = slot_count(capacity_);
  // The slot area may hold leftover bytes, and the probing below relies on 0 meaning free.
  std::fill_n(slots, count, 0u);
  const std::size_t mask = count - 1;
  for (std::size_t i = 0; i < size_; ++i) {
    std::size_t slot = hash_key(data_[i].key.text) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

namespace {

// Hands back tables and arrays with everything they hold, but `kept`. The
// walk goes depth first and keeps one step per level of nesting in a list
// rather than in a recursion (tables nest as deep as a header has keys), so a
// table of many small tables costs a list as long as its depth, not one as
// long as its entries. A container's own list goes back once its values are
// visited, its record then.
class Recycler {
 public:
  Recycler(TreeArena& arena, const DocumentTreeTable* kept) : arena_(arena), kept_(kept) {}

  // Hands back what `container` (a table or an array) holds, and its record
  // too when `with_record`.
  void recycle_below(DocumentTreeValue container, bool with_record) {
    steps_.push_back({container, 0});
    while (!steps_.empty()) {
      // The pointer leads into the container's own list in the arena, not into steps_, so it stays
      // good while push_back copies the value, even if steps_ moves.
      if (const DocumentTreeValue* inner = next_container(steps_.back())) {
        steps_.push_back({*inner, 0});
        continue;
      }
      const DocumentTreeValue done = steps_.back().container;
      steps_.pop_back();
      // An empty list of steps means that the outermost container was just finished, and only its
      // record depends on with_record. Nested containers always give their record back.
      release(done, with_record || !steps_.empty());
    }
  }

 private:
  struct Step {
    DocumentTreeValue container;
    std::size_t next;  // the position of the next value to look at
  };

  bool to_recycle(DocumentTreeValue value) const {
    // A skipped table is not entered either, so everything below `kept` stays in use. Arrays are
    // never exempt.
    if (DocumentTreeTable* const inner = value.table_if()) return inner != kept_;
    return value.is_array();
  }

  // The next table or array among the step's values, or null once they are
  // all visited.
  const DocumentTreeValue* next_container(Step& step) const {
    if (DocumentTreeTable* const table = step.container.table_if()) {
      while (step.next < table->entries.size()) {
        // The position advances before the value is returned, so when the walk comes back from the
        // nested container it continues with the following entry.
        const DocumentTreeValue& value = table->entries[step.next++].value;
        if (to_recycle(value)) return &value;
      }
      return nullptr;
    }
    DocumentTreeArray& array = step.container.as_array();
    while (step.next < array.values.size()) {
      const DocumentTreeValue& value = array.values[step.next++];
      if (to_recycle(value)) return &value;
    }
    return nullptr;
  }

  void release(DocumentTreeValue container, bool with_record) {
    if (DocumentTreeTable* const table = container.table_if()) {
      // The list goes first because the pointer to it is stored in the table's record, which may
      // be reused once handed back.
      table->entries.recycle(arena_);
      if (with_record) arena_.recycle(table, sizeof(DocumentTreeTable));
      return;
    }
    DocumentTreeArray& array = container.as_array();
    array.values.recycle(arena_);
    if (with_record) arena_.recycle(&array, sizeof(DocumentTreeArray));
  }

  TreeArena& arena_;
  const DocumentTreeTable* kept_;
  std::vector<Step> steps_;
};

}  // namespace

void recycle_table_contents(TreeArena& arena, DocumentTreeTable& table, const DocumentTreeTable* kept) {
  // The record of `table` itself is not handed back, so the caller can go on using it as an empty
  // table.
  Recycler(arena, kept).recycle_below(DocumentTreeValue(&table), false);
}

void recycle_value(TreeArena& arena, const DocumentTreeValue& value) {
  if (value.is_table() || value.is_array()) Recycler(arena, nullptr).recycle_below(value, true);
}

// ---- ContainerDirectives -------------------------------------------------

const ContainerDirectives::Lists ContainerDirectives::kNoLists{};

void ContainerDirectives::set(TreeArena& arena, DirectiveList Lists::* which, const DirectiveList& list) {
  if (held_ == nullptr && !list) return;  // absent already
  // The change is made on a copy and stored as a new record, so containers sharing the old one
  // keep their lists. Passing an absent list clears just the chosen one.
  Lists changed = lists();
  changed.*which = list;
  held_ = arena.make<Lists>(changed);
}

void ContainerDirectives::take_present_directive_lists(TreeArena& arena, const ContainerDirectives& other) {
  if (other.held_ == nullptr) return;
  if (held_ == nullptr) {
    // Every list absent in `other` is absent here too.
    held_ = other.held_;
    return;
  }
  // Lists absent in `other` survive: own A and inner B here, taking own C, end as own C and inner
  // B.
  Lists changed = *held_;
  if (other.held_->own) changed.own = other.held_->own;
  if (other.held_->inner) changed.inner = other.held_->inner;
  if (other.held_->dangling) changed.dangling = other.held_->dangling;
  held_ = arena.make<Lists>(changed);
}

// ---- DocumentTreeTable, DocumentTreeArray --------------------------------

DocumentTreeTable DocumentTreeTable::new_parent(TreeArena& arena, const DocumentTreeTable& child) {
  DocumentTreeTable parent;
  parent.kind = TableKind::ParentTable;
  parent.range = child.range;
  parent.symbol_range = child.symbol_range;
  // Only the own list is passed up; the child's inner and dangling lists stay with the child. A
  // child without an own list leaves the parent with no record.
  parent.set_comment_directives(arena, child.comment_directives());
  return parent;
}

const DocumentTreeValue* DocumentTreeTable::find(std::string_view key_text) const {
  const TableEntry* entry = entries.find(key_text);
  return entry == nullptr ? nullptr : &entry->value;
}

DocumentTreeValue* DocumentTreeTable::find(std::string_view key_text) {
  // The returned pointer leads into the entry storage, so it must not be kept across an append,
  // which may move the entries.
  TableEntry* entry = entries.find(key_text);
  return entry == nullptr ? nullptr : &entry->value;
}

void DocumentTreeArray::push(TreeArena& arena, DocumentTreeValue value) {
  // Ranges only widen: 5..6 with a value at 10..14 becomes 5..14. An array still at 0..0 would
  // keep 0 as its start, so its ranges should be set before the first push.
  range = cover(range, value.range());
  symbol_range = cover(symbol_range, value.symbol_range());
  values.push_back(arena, value);
}

void append_comment_directives(TreeArena& arena, DocumentTreeValue& value, const DirectiveList& list) {
  const DirectiveList* own = value.comment_directives();
  // An Incomplete value has no list to extend, and an absent `list` would change nothing, so no
  // new record is made for either.
  if (own == nullptr || !list) return;
  value.set_comment_directives(arena, DirectiveList::join(arena, *own, list));
}

// Copies level by level: each new container is first filled with shallow
// copies of its children, then the children that are containers are queued to
// be made anew in turn.
DocumentTreeValue copy_value(TreeArena& arena, const DocumentTreeValue& value) {
  // Replaces a value that still shares its container by one with a container of its own. `from`
  // refers to the shared record in the arena, so it stays readable until `shallow` is reassigned.
  const auto fresh = [&arena](DocumentTreeValue& shallow) {
    if (shallow.is_array()) {
      const DocumentTreeArray& from = shallow.as_array();
      DocumentTreeArray array;
      array.share_directive_lists(from);
      array.range = from.range;
      array.symbol_range = from.symbol_range;
      array.kind = from.kind;
      // The full length is known, so one allocation takes all elements.
      array.values.reserve(arena, from.values.size());
      for (const DocumentTreeValue& element : from.values) array.values.push_back(arena, element);
      shallow = DocumentTreeValue(arena, std::move(array));
    } else if (shallow.is_table()) {
      const DocumentTreeTable& from = shallow.as_table();
      DocumentTreeTable table;
      table.share_directive_lists(from);
      table.range = from.range;
      table.symbol_range = from.symbol_range;
      table.kind = from.kind;
      table.entries.reserve(arena, from.entries.size());
      // Appending one by one also builds the copy's own hash index when there are more than 16
      // entries.
      for (const TableEntry& entry : from.entries) table.entries.append(arena, entry);
      shallow = DocumentTreeValue(arena, std::move(table));
    }
  };
  DocumentTreeValue copy = value;
  fresh(copy);
  // Everything queued already has a container of its own, so the writes below never reach the
  // source tree. The pointers stay valid because no container grows after it has been filled.
  std::vector<DocumentTreeValue*> pending{&copy};
  while (!pending.empty()) {
    DocumentTreeValue* next = pending.back();
    pending.pop_back();
    if (next->is_array()) {
      for (DocumentTreeValue& element : next->as_array().values) {
        // Scalars were copied in full with their parent and need no further work.
        if (!element.is_array() && !element.is_table()) continue;
        fresh(element);
        pending.push_back(&element);
      }
    } else if (next->is_table()) {
      for (TableEntry& entry : next->as_table().entries) {
        if (!entry.value.is_array() && !entry.value.is_table()) continue;
        // Only the value is replaced. The key text and position stay as they were, so the hash
        // index of the table remains correct.
        fresh(entry.value);
        pending.push_back(&entry.value);
      }
    }
  }
  return copy;
}

}  // namespace varno::document
