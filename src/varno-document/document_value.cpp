/*
 * Stores a document's values and copies, compares and destroys them without recursing through
 * their nesting, so that depth costs heap memory instead of call stack. The copy constructor, the
 * destructor and equality each keep a list of work still to do and take one container, or one pair
 * of values, from it per step. Copying and destruction count only a non-empty array or table as a
 * container, since an empty one has no children to visit. Typed reads share one check that the
 * stored kind is the one asked for.
 */
#include "varno-document/document_value.hpp"

#include <fmt/format.h>

#include "platform/internal_error.hpp"

namespace varno::document {

static_assert(std::is_nothrow_move_constructible_v<DocumentValue>,
              "moving values (vector growth, table growth) must not fall back to deep copies");

// ---- DocumentTable -------------------------------------------------------

DocumentTable::DocumentTable() = default;
// The constructors, assignments and destructor are defined here because DocumentValue is still an
// incomplete type where the header defines the table.
DocumentTable::DocumentTable(DocumentTableKind kind) : kind_(kind) {}
// Each entry is copied by DocumentValue's copy constructor, so a deep table does not recurse here
// either.
DocumentTable::DocumentTable(const DocumentTable& other) = default;
DocumentTable::DocumentTable(DocumentTable&& other) noexcept = default;
DocumentTable& DocumentTable::operator=(const DocumentTable& other) = default;
DocumentTable& DocumentTable::operator=(DocumentTable&& other) noexcept = default;
DocumentTable::~DocumentTable() = default;

// The transparent hash and equality let the view be looked up without building a std::string.
const DocumentValue* DocumentTable::find(std::string_view key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

// The map's iterators give only const access through second; value() is the way to a mutable one.
DocumentValue* DocumentTable::find(std::string_view key) {
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found.value();
}

// Entries sit in a std::vector, so an insertion that makes it grow invalidates pointers obtained
// from find.
bool DocumentTable::insert(std::string key, DocumentValue value) {
  return entries_.emplace(std::move(key), std::move(value)).second;
}

void DocumentTable::reserve(std::size_t count) { entries_.reserve(count); }

// The map compares its entries in insertion order, so {a, b} and {b, a} differ even with equal
// values.
bool operator==(const DocumentTable& left, const DocumentTable& right) {
  return left.kind_ == right.kind_ && left.entries_ == right.entries_;
}

bool operator==(const DocumentArray& left, const DocumentArray& right) {
  return left.is_array_value == right.is_array_value && left.values == right.values;
}

// ---- DocumentValue -------------------------------------------------------

DocumentValue::Payload DocumentValue::shallow_payload(const Payload& payload) {
  // Copying a container as it is would run the copy constructor for each child and recurse once
  // per level. Here it becomes an empty one that keeps is_array_value or the table kind, and the
  // caller fills it.
  return std::visit(
      [](const auto& alternative) -> Payload {
        using T = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<T, DocumentArray>) {
          return DocumentArray{{}, alternative.is_array_value};
        } else if constexpr (std::is_same_v<T, DocumentTable>) {
          return DocumentTable(alternative.kind());
        } else {
          return Payload(std::in_place_type<T>, alternative);
        }
      },
      payload);
}

// The template is defined in this file only, so the accessors that use it have to stay here too.
template <class T>
const T& DocumentValue::payload_as() const {
  const T* payload = std::get_if<T>(&payload_);
  if (payload == nullptr) {
    platform::internal_failure(fmt::format("a {} document value was read as another kind", kind()));
  }
  return *payload;
}

// Copies level by level: each container is first filled with shallow copies of
// its children (so it never grows again and their addresses stay put), then
// the children that are containers are queued to be filled in turn.
DocumentValue::DocumentValue(const DocumentValue& other) : payload_(shallow_payload(other.payload_)) {
  struct Pending {
    const DocumentValue* from;
    DocumentValue* to;
  };
  // For [1, [2]] the root is first filled as [1, []] and its second child queued; the next step
  // puts 2 into that child.
  std::vector<Pending> pending;
  if (other.is_container()) pending.push_back({&other, this});
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    if (next.from->kind() == ValueKind::Array) {
      const auto& source = next.from->as_array().values;
      auto& target = next.to->as_array().values;
      target.reserve(source.size());
      for (const DocumentValue& value : source) target.push_back(DocumentValue(shallow_payload(value.payload_)));
      // Addresses of children are taken only after the target is full, so no later push_back can
      // move them.
      for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].is_container()) pending.push_back({&source[i], &target[i]});
      }
    } else {
      const auto& source = next.from->as_table().entries_;
      auto& target = next.to->as_table().entries_;
      target.reserve(source.size());
      for (const auto& [key, value] : source) target.emplace(key, DocumentValue(shallow_payload(value.payload_)));
      auto to = target.begin();
      // Source keys are unique and were added in order, so both iterators stay on the same key as
      // they advance together.
      for (auto from = source.begin(); from != source.end(); ++from, ++to) {
        if (from->second.is_container()) pending.push_back({&from->second, &to.value()});
      }
    }
  }
}

// The copy is finished before this value changes, so a copy that throws leaves it as it was, and
// `other` may be a part of this value.
DocumentValue& DocumentValue::operator=(const DocumentValue& other) {
  if (this != &other) *this = DocumentValue(other);
  return *this;
}

DocumentValue& DocumentValue::operator=(DocumentValue&& other) noexcept {
  // `other` may live inside this value (v = std::move(v.as_array().values[0])):
  // take its payload out before the old payload is released.
  Payload incoming = std::move(other.payload_);
  // Moving a value onto itself puts its own payload back here, so it keeps its contents.
  payload_ = std::move(incoming);
  return *this;
}

// Takes nested containers out level by level into one list and releases them
// from there, so that no destructor call ever meets a nested container.
DocumentValue::~DocumentValue() {
  // Scalars and empty containers end here, without setting up a list.
  if (!is_container()) return;
  std::vector<DocumentValue> pending;
  move_out_containers(pending);
  while (!pending.empty()) {
    DocumentValue value = std::move(pending.back());
    pending.pop_back();
    // For [1, [2, [3]]] the list first holds [2, [3]]; this call moves [3] to the list, and
    // `value` is then destroyed with only 2 and an emptied array inside.
    value.move_out_containers(pending);
  }
}

// False for an empty array or table, including one whose contents were moved away. The destructor
// relies on this to stop at children already taken out.
bool DocumentValue::is_container() const {
  if (const auto* array = std::get_if<DocumentArray>(&payload_)) return !array->values.empty();
  if (const auto* table = std::get_if<DocumentTable>(&payload_)) return !table->empty();
  return false;
}

// The moved children keep their places as empty containers, so the loops can go on and the
// parent's size does not change.
void DocumentValue::move_out_containers(std::vector<DocumentValue>& out) {
  if (auto* array = std::get_if<DocumentArray>(&payload_)) {
    for (DocumentValue& value : array->values) {
      if (value.is_container()) out.push_back(std::move(value));
    }
  } else if (auto* table = std::get_if<DocumentTable>(&payload_)) {
    for (auto entry = table->entries_.begin(); entry != table->entries_.end(); ++entry) {
      if (entry->second.is_container()) out.push_back(std::move(entry.value()));
    }
  }
}

// Walks pairs of values and stops at the first difference. The order in which pairs are taken does
// not affect the answer.
bool operator==(const DocumentValue& left, const DocumentValue& right) {
  std::vector<std::pair<const DocumentValue*, const DocumentValue*>> pending{{&left, &right}};
  while (!pending.empty()) {
    const auto [a, b] = pending.back();
    pending.pop_back();
    if (a->kind() != b->kind()) return false;
    if (a->kind() == ValueKind::Array) {
      const DocumentArray& first = a->as_array();
      const DocumentArray& second = b->as_array();
      // Equal sizes are checked before children are paired, so one index, or one end test for
      // tables, is enough for both sides.
      if (first.is_array_value != second.is_array_value || first.values.size() != second.values.size()) {
        return false;
      }
      for (std::size_t i = 0; i < first.values.size(); ++i) pending.emplace_back(&first.values[i], &second.values[i]);
    } else if (a->kind() == ValueKind::Table) {
      const DocumentTable& first = a->as_table();
      const DocumentTable& second = b->as_table();
      if (first.kind() != second.kind() || first.size() != second.size()) return false;
      for (auto x = first.begin(), y = second.begin(); x != first.end(); ++x, ++y) {
        if (x->first != y->first) return false;
        pending.emplace_back(&x->second, &y->second);
      }
    } else if (a->payload_ != b->payload_) {
      // Only scalars get this far, so the variant's comparison never enters an array or table.
      // Integers and strings compare their literal kind as well as their value.
      return false;
    }
  }
  return true;
}

bool DocumentValue::as_boolean() const { return payload_as<bool>(); }
const DocumentInteger& DocumentValue::as_integer() const { return payload_as<DocumentInteger>(); }
double DocumentValue::as_float() const { return payload_as<double>(); }
const DocumentString& DocumentValue::as_string() const { return payload_as<DocumentString>(); }
const date_time::OffsetDateTime& DocumentValue::as_offset_date_time() const {
  return payload_as<date_time::OffsetDateTime>();
}
const date_time::LocalDateTime& DocumentValue::as_local_date_time() const {
  return payload_as<date_time::LocalDateTime>();
}
const date_time::LocalDate& DocumentValue::as_local_date() const { return payload_as<date_time::LocalDate>(); }
const date_time::LocalTime& DocumentValue::as_local_time() const { return payload_as<date_time::LocalTime>(); }
const DocumentArray& DocumentValue::as_array() const { return payload_as<DocumentArray>(); }
const DocumentTable& DocumentValue::as_table() const { return payload_as<DocumentTable>(); }

// Reuses the const accessor and its kind check. Casting const away is allowed because this
// overload is only called on a non-const value.
DocumentArray& DocumentValue::as_array() {
  return const_cast<DocumentArray&>(std::as_const(*this).as_array());
}

DocumentTable& DocumentValue::as_table() {
  return const_cast<DocumentTable&>(std::as_const(*this).as_table());
}

}  // namespace varno::document
