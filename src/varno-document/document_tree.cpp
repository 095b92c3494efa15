#include "varno-document/document_tree.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/internal_error.hpp"

namespace varno::document {

static_assert(std::is_nothrow_move_constructible_v<DocumentTreeValue>,
              "moving values (vector growth, merges) must not fall back to deep copies");
static_assert(std::is_nothrow_move_constructible_v<TableEntry>);

void append_directives(DirectiveList& target, const DirectiveList& list) {
  if (!list) return;
  if (!target) {
    target = list;
    return;
  }
  target->insert(target->end(), list->begin(), list->end());
}

text::Span cover(text::Span first, text::Span second) {
  return {std::min(first.start, second.start), std::max(first.end, second.end)};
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
  platform::internal_failure("unknown table kind");
}

std::string_view array_kind_name(ArrayKind kind) {
  constexpr std::array<std::string_view, 3> kNames{"ArrayOfTable", "ParentArrayOfTable", "Array"};
  return kNames.at(static_cast<std::size_t>(kind));
}

// ---- DocumentTreeValue ---------------------------------------------------

DocumentTreeValue::DocumentTreeValue(DocumentTreeArray array)
    : payload_(std::make_unique<DocumentTreeArray>(std::move(array))) {}

DocumentTreeValue::DocumentTreeValue(DocumentTreeTable table)
    : payload_(std::make_unique<DocumentTreeTable>(std::move(table))) {}

DocumentTreeValue::Payload DocumentTreeValue::shallow_payload(const Payload& payload) {
  return std::visit(
      [](const auto& alternative) -> Payload {
        using T = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<T, std::unique_ptr<DocumentTreeArray>>) {
          const DocumentTreeArray& array = *alternative;
          return std::make_unique<DocumentTreeArray>(
              DocumentTreeArray{{}, array.comment_directives, array.inner_comment_directives,
                                array.dangling_comment_directives, array.range, array.symbol_range, array.kind});
        } else if constexpr (std::is_same_v<T, std::unique_ptr<DocumentTreeTable>>) {
          const DocumentTreeTable& table = *alternative;
          return std::make_unique<DocumentTreeTable>(
              DocumentTreeTable{{}, table.comment_directives, table.inner_comment_directives,
                                table.dangling_comment_directives, table.range, table.symbol_range, table.kind});
        } else {
          return Payload(std::in_place_type<T>, alternative);
        }
      },
      payload);
}

// Copies level by level: each container is first filled with shallow copies of
// its children, then the children that are containers are queued to be filled
// in turn. Tables and arrays are boxed, so the queued addresses stay put.
DocumentTreeValue::DocumentTreeValue(const DocumentTreeValue& other) : payload_(shallow_payload(other.payload_)) {
  struct Pending {
    const DocumentTreeValue* from;
    DocumentTreeValue* to;
  };
  std::vector<Pending> pending;
  if (other.is_container()) pending.push_back({&other, this});
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    if (next.from->is_array()) {
      const auto& source = next.from->as_array().values;
      auto& target = next.to->as_array().values;
      target.reserve(source.size());
      for (const DocumentTreeValue& value : source) target.push_back(DocumentTreeValue(shallow_payload(value.payload_)));
      for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].is_container()) pending.push_back({&source[i], &target[i]});
      }
    } else {
      const TableEntries& source = next.from->as_table().entries;
      TableEntries& target = next.to->as_table().entries;
      target.reserve(source.size());
      for (const TableEntry& entry : source) {
        target.append(TableEntry{entry.key, DocumentTreeValue(shallow_payload(entry.value.payload_))});
      }
      for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].value.is_container()) pending.push_back({&source[i].value, &target[i].value});
      }
    }
  }
}

DocumentTreeValue& DocumentTreeValue::operator=(const DocumentTreeValue& other) {
  if (this != &other) *this = DocumentTreeValue(other);
  return *this;
}

DocumentTreeValue& DocumentTreeValue::operator=(DocumentTreeValue&& other) noexcept {
  // `other` may live inside this value: take its payload out before the old
  // payload is released.
  Payload incoming = std::move(other.payload_);
  DocumentTreeValue released(std::exchange(payload_, std::move(incoming)));  // through the iterative destructor
  return *this;
}

// Takes nested containers out level by level into one list and releases them
// from there, so that no destructor call ever meets a nested container.
void DocumentTreeValue::release_nested() {
  if (!is_container()) return;
  std::vector<DocumentTreeValue> pending;
  move_out_containers(pending);
  while (!pending.empty()) {
    DocumentTreeValue value = std::move(pending.back());
    pending.pop_back();
    value.move_out_containers(pending);
    // Nothing nested is left in it: its payload goes now, so that its own
    // destructor does not walk its children a second time.
    value.payload_.emplace<TreeIncomplete>();
  }
}

bool DocumentTreeValue::is_container() const {
  if (const auto* array = std::get_if<std::unique_ptr<DocumentTreeArray>>(&payload_)) {
    return *array && !(*array)->values.empty();
  }
  if (const auto* table = std::get_if<std::unique_ptr<DocumentTreeTable>>(&payload_)) {
    return *table && !(*table)->entries.empty();
  }
  return false;
}

void DocumentTreeValue::move_out_containers(std::vector<DocumentTreeValue>& out) {
  if (auto* array = std::get_if<std::unique_ptr<DocumentTreeArray>>(&payload_)) {
    if (!*array) return;
    for (DocumentTreeValue& value : (*array)->values) {
      if (value.is_container()) out.push_back(std::move(value));
    }
  } else if (auto* table = std::get_if<std::unique_ptr<DocumentTreeTable>>(&payload_)) {
    if (!*table) return;
    for (TableEntry& entry : (*table)->entries) {
      if (entry.value.is_container()) out.push_back(std::move(entry.value));
    }
  }
}

template <class T>
const T& DocumentTreeValue::payload_as() const {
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
        if constexpr (std::is_same_v<T, std::unique_ptr<DocumentTreeArray>> ||
                      std::is_same_v<T, std::unique_ptr<DocumentTreeTable>>) {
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
        } else if constexpr (std::is_same_v<T, std::unique_ptr<DocumentTreeArray>> ||
                             std::is_same_v<T, std::unique_ptr<DocumentTreeTable>>) {
          return &alternative->comment_directives;
        } else {
          return &alternative.comment_directives;
        }
      },
      payload_);
}

DirectiveList* DocumentTreeValue::comment_directives() {
  return const_cast<DirectiveList*>(std::as_const(*this).comment_directives());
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

const DocumentTreeArray& DocumentTreeValue::as_array() const {
  return *payload_as<std::unique_ptr<DocumentTreeArray>>();
}

const DocumentTreeTable& DocumentTreeValue::as_table() const {
  return *payload_as<std::unique_ptr<DocumentTreeTable>>();
}

DocumentTreeArray& DocumentTreeValue::as_array() {
  return const_cast<DocumentTreeArray&>(std::as_const(*this).as_array());
}

DocumentTreeTable& DocumentTreeValue::as_table() {
  return const_cast<DocumentTreeTable&>(std::as_const(*this).as_table());
}

// ---- TableEntries --------------------------------------------------------

namespace {
// Up to this many entries a table is searched in place.
constexpr std::size_t kLinearSearchLimit = 8;

std::size_t hash_key(std::string_view text) { return std::hash<std::string_view>{}(text); }
}  // namespace

TableEntry* TableEntries::find(std::string_view key_text) {
  return const_cast<TableEntry*>(std::as_const(*this).find(key_text));
}

const TableEntry* TableEntries::find(std::string_view key_text) const {
  if (slots_.empty()) {
    for (const TableEntry& entry : entries_) {
      if (entry.key.text == key_text) return &entry;
    }
    return nullptr;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash_key(key_text) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t position = slots_[slot];
    if (position == 0) return nullptr;
    if (entries_[position - 1].key.text == key_text) return &entries_[position - 1];
  }
}

void TableEntries::append(TableEntry entry) {
  entries_.push_back(std::move(entry));
  if (entries_.size() <= kLinearSearchLimit) return;
  if (entries_.size() * 2 > slots_.size()) {
    rehash();
  } else {
    index_last();
  }
}

void TableEntries::index_last() {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash_key(entries_.back().key.text) & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
}

void TableEntries::rehash() {
  std::size_t size = 32;
  while (size < entries_.size() * 4) size *= 2;
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = hash_key(entries_[i].key.text) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

// ---- DocumentTreeTable, DocumentTreeArray --------------------------------

DocumentTreeTable DocumentTreeTable::new_parent(const DocumentTreeTable& child) {
  DocumentTreeTable parent;
  parent.kind = TableKind::ParentTable;
  parent.range = child.range;
  parent.symbol_range = child.symbol_range;
  parent.comment_directives = child.comment_directives;
  return parent;
}

const DocumentTreeValue* DocumentTreeTable::find(std::string_view key_text) const {
  const TableEntry* entry = entries.find(key_text);
  return entry == nullptr ? nullptr : &entry->value;
}

DocumentTreeValue* DocumentTreeTable::find(std::string_view key_text) {
  TableEntry* entry = entries.find(key_text);
  return entry == nullptr ? nullptr : &entry->value;
}

void DocumentTreeArray::push(DocumentTreeValue value) {
  range = cover(range, value.range());
  symbol_range = cover(symbol_range, value.symbol_range());
  values.push_back(std::move(value));
}

void append_comment_directives(DocumentTreeValue& value, const DirectiveList& list) {
  DirectiveList* own = value.comment_directives();
  if (own != nullptr) append_directives(*own, list);
}

}  // namespace varno::document
