/*
 * Makes the raw nodes of a JSON tree, with strings, item arrays, member arrays and lookup tables
 * stored in memory taken from the JsonTree. Containers are built bottom-up: the caller gathers
 * finished child nodes in a buffer of its own, and the maker copies that buffer into the tree
 * without following the pointers inside it. An object above the linear search limit also gets a
 * hash table, either copied from the MemberIndex kept while its members arrived or filled from the
 * finished members. Both ways use the same entries and probing, so a lookup need not know which
 * one made the table.
 */
#include "varno-json/json_tree_builder.hpp"

#include <algorithm>
#include <limits>

#include "platform/internal_error.hpp"

namespace varno::json {

using detail::RawMember;
using detail::RawNode;

namespace {

// The limit itself is refused too: 4294967294 is the largest count that passes, so the later casts
// of counts to 32 bits lose nothing.
void check_count(std::size_t count) {
  if (count >= std::numeric_limits<std::uint32_t>::max()) {
    platform::internal_failure("a JSON array or object beyond 4294967295 elements");
  }
}

// Slot entries (see RawObject) in an open-addressed table at most half full.
void fill_slots(std::uint64_t* slots, std::size_t capacity, const RawMember* members, std::size_t count) {
  // Zero marks a free slot, so the table must be cleared before the first probe.
  std::fill(slots, slots + capacity, 0);
  // Works as a wrap-around only because `slot_capacity` returns powers of two.
  const std::size_t mask = capacity - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t hash = detail::hash_key({members[i].key.text, members[i].key.count});
    std::size_t slot = detail::first_slot(hash, mask);
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = detail::slot_entry(i, hash);
  }
}

// Puts `entry` into the first free slot of its probe.
void place_entry(std::uint64_t* slots, std::size_t mask, std::uint64_t entry) {
  // `fill_slots` passes a hash here, this passes a whole entry; both must lead to the same slot,
  // so an entry has to keep the hash bits that `first_slot` reads.
  std::size_t slot = detail::first_slot(entry, mask);
  while (slots[slot] != 0) slot = (slot + 1) & mask;
  slots[slot] = entry;
}

// Doubles from 32 until at least half the slots are free, which lets every probe end: 16 members
// fit in 32 slots, 17 need 64.
std::size_t slot_capacity(std::size_t count) {
  std::size_t capacity = 32;
  while (capacity < count * 2) capacity *= 2;
  return capacity;
}

}  // namespace

std::size_t MemberIndex::find(const RawMember* members, std::size_t count, std::string_view key,
                              std::size_t hash) const {
  if (slots_.empty()) return detail::find_member(members, count, nullptr, 0, key);
  return detail::find_member(members, count, slots_.data(), static_cast<std::uint32_t>(slots_.size()), key, hash);
}

void MemberIndex::add(const RawMember* members, std::size_t count, std::size_t hash) {
  check_count(count);
  if (count <= detail::kLinearSearchLimit) return;
  // Earlier members were never recorded, so the first table is filled from the whole array, the
  // new member included.
  if (slots_.empty()) {
    slots_.resize(slot_capacity(count));
    fill_slots(slots_.data(), slots_.size(), members, count);
    return;
  }
  // The 17th member of a 32-slot table gives 34 > 32, so it grows to 64. The new member is in
  // neither table yet and is placed below.
  if (count * 2 > slots_.size()) {
    // Refilled from the entries, which name their first slots: the keys,
    // spread over the tree by now, are not read or hashed again.
    std::vector<std::uint64_t> larger(slot_capacity(count), 0);
    const std::size_t larger_mask = larger.size() - 1;
    for (const std::uint64_t entry : slots_) {
      if (entry != 0) place_entry(larger.data(), larger_mask, entry);
    }
    slots_.swap(larger);
  }
  place_entry(slots_.data(), slots_.size() - 1, detail::slot_entry(count - 1, hash));
}

RawNode make_null_node(text::Span span) {
  RawNode node{};
  node.kind = JsonNodeKind::Null;
  node.span = span;
  return node;
}

RawNode make_bool_node(bool value, text::Span span) {
  RawNode node{};
  node.kind = JsonNodeKind::Bool;
  node.flag = value;
  node.span = span;
  return node;
}

RawNode make_number_node(JsonNumber value, text::Span span) {
  RawNode node{};
  node.kind = JsonNodeKind::Number;
  node.span = span;
  // Tells readers which of `integer` and `floating` was set.
  node.flag = value.is_integer();
  if (value.is_integer()) {
    node.integer = value.integer_value();
  } else {
    node.floating = value.float_value();
  }
  return node;
}

RawNode make_string_node(JsonTree& tree, std::string_view text, text::Span span) {
  check_count(text.size());
  RawNode node{};
  node.kind = JsonNodeKind::String;
  node.span = span;
  node.count = static_cast<std::uint32_t>(text.size());
  node.text = tree.copy_text(text);
  return node;
}

RawNode make_array_node(JsonTree& tree, const RawNode* items, std::size_t count, text::Span span) {
  check_count(count);
  RawNode node{};
  node.kind = JsonNodeKind::Array;
  node.span = span;
  node.count = static_cast<std::uint32_t>(count);
  RawNode* copy = tree.allocate_array<RawNode>(count);
  // An empty vector may hand over a null pointer, which memcpy must not get even for zero bytes.
  if (count > 0) std::memcpy(static_cast<void*>(copy), items, sizeof(RawNode) * count);
  node.items = copy;
  return node;
}

RawNode make_object_node(JsonTree& tree, const RawMember* members, std::size_t count, text::Span span,
                         const MemberIndex* index) {
  check_count(count);
  RawMember* copy = tree.allocate_array<RawMember>(count);
  if (count > 0) std::memcpy(static_cast<void*>(copy), members, sizeof(RawMember) * count);
  auto* object = tree.allocate_array<detail::RawObject>(1);
  object->members = copy;
  object->slots = nullptr;
  object->slot_count = 0;
  if (count > detail::kLinearSearchLimit) {
    std::size_t capacity = 0;
    std::uint64_t* slots = nullptr;
    // Entries hold member positions, not addresses, so they stay valid for the copied array as
    // long as the index recorded these same members in this order.
    if (index != nullptr && !index->slots_.empty()) {
      capacity = index->slots_.size();
      slots = tree.allocate_array<std::uint64_t>(capacity);
      std::memcpy(slots, index->slots_.data(), sizeof(std::uint64_t) * capacity);
    } else {
      capacity = slot_capacity(count);
      slots = tree.allocate_array<std::uint64_t>(capacity);
      fill_slots(slots, capacity, copy, count);
    }
    object->slots = slots;
    object->slot_count = static_cast<std::uint32_t>(capacity);
  }
  RawNode node{};
  node.kind = JsonNodeKind::Object;
  node.span = span;
  node.count = static_cast<std::uint32_t>(count);
  node.object = object;
  return node;
}

// Trees are at most 128 containers deep, so the copy recurses.
RawNode copy_node(JsonTree& tree, JsonNodeRef node) {
  switch (node.kind()) {
    case JsonNodeKind::String: return make_string_node(tree, *node.as_string(), node.span());
    case JsonNodeKind::Array: {
      // Children are copied into the tree first; this vector only holds their nodes until the
      // array copies them.
      std::vector<RawNode> items;
      items.reserve(node.as_array().size());
      for (JsonNodeRef item : node.as_array()) items.push_back(copy_node(tree, item));
      return make_array_node(tree, items.data(), items.size(), node.span());
    }
    case JsonNodeKind::Object: {
      std::vector<RawMember> members;
      members.reserve(node.as_object().size());
      for (JsonMemberRef member : node.as_object()) {
        members.push_back({make_string_node(tree, member.key(), member.key_span()), copy_node(tree, member.value())});
      }
      return make_object_node(tree, members.data(), members.size(), node.span());
    }
    // Null, bool and number nodes own no text or children, so copying the struct is enough.
    default: return *node.raw();
  }
}

}  // namespace varno::json
