#pragma once
// A parsed JSON text as a tree of nodes that keep the byte span of every
// value. The nodes of one tree live together in one arena owned by a
// `JsonTree`; they never change once built, and any thread may read them.
//
// Two kinds of handle reach them:
// - borrowed views (`JsonNodeRef`, `JsonObjectRef`, `JsonArrayRef`): a
//   pointer, free to copy, valid while the tree lives; walks use these;
// - shared handles (`JsonValueNode`, `ObjectNode`): a view together with a
//   share of its tree, for records that keep a node beyond the walk.
// Nesting is at most 128 containers deep (the parser's limit), so walks over
// a tree may recurse.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/json_value.hpp"
#include "varno-text/owned_line_index.hpp"
#include "varno-text/span.hpp"

namespace varno::json {

using platform::JsonNumber;

enum class JsonNodeKind : std::uint8_t { Null, Bool, Number, String, Array, Object };

namespace detail {

struct RawNode;
struct RawMember;

// Members, and the hash index of objects of more than a few members.
struct RawObject {
  const RawMember* members;
  // Per slot: the member's position plus one in the low half, 0 when free,
  // and the upper half of its key's hash in the high half, so that a probe
  // passes over other keys without reading their members. A key's probe
  // starts at the slot its upper half names, so a larger table is filled
  // from the entries alone. Null while small.
  const std::uint64_t* slots;
  std::uint32_t slot_count;    // a power of two, or 0
};

struct RawNode {
  JsonNodeKind kind;
  bool flag;            // Bool: the value; Number: held as an integer
  std::uint32_t count;  // String: bytes; Array: items; Object: members
  text::Span span;      // the token, or "[" to "]", or "{" to "}"
  union {
    const char* text;          // String: decoded bytes
    const RawNode* items;      // Array
    const RawObject* object;   // Object
    std::int64_t integer;      // Number held as an integer
    double floating;           // Number held as a float
  };
};

struct RawMember {
  RawNode key;  // a String node: the key's text, span with the quotes
  RawNode value;
};

// The lookup shared by parsed objects and the parser's duplicate check.
inline constexpr std::uint32_t kLinearSearchLimit = 8;
std::size_t hash_key(std::string_view key);
// The slot entry of the member at `position` whose key hashes to `hash`.
inline std::uint64_t slot_entry(std::size_t position, std::size_t hash) {
  return (static_cast<std::uint64_t>(hash) & 0xFFFFFFFF00000000ULL) | (position + 1);
}
// The first slot a probe for a key of this hash (or a slot entry of it)
// looks at, under `mask` (the slot count less one).
inline std::size_t first_slot(std::uint64_t hash_or_entry, std::size_t mask) {
  return static_cast<std::size_t>(hash_or_entry >> 32) & mask;
}
// The position of `key` among `count` members, `count` when absent.
std::size_t find_member(const RawMember* members, std::size_t count, const std::uint64_t* slots,
                        std::uint32_t slot_count, std::string_view key);
// The same with the hash of `key` already worked out (used only with slots).
std::size_t find_member(const RawMember* members, std::size_t count, const std::uint64_t* slots,
                        std::uint32_t slot_count, std::string_view key, std::size_t hash);

}  // namespace detail

namespace detail {

// Walks an array of raw records, handing out a view of each.
template <class Raw, class View>
class RawIterator {
 public:
  using value_type = View;
  using difference_type = std::ptrdiff_t;
  RawIterator() = default;
  explicit RawIterator(const Raw* at) : at_(at) {}
  View operator*() const { return View(at_); }
  RawIterator& operator++() {
    ++at_;
    return *this;
  }
  RawIterator operator++(int) {
    RawIterator before = *this;
    ++at_;
    return before;
  }
  friend bool operator==(RawIterator a, RawIterator b) { return a.at_ == b.at_; }

 private:
  const Raw* at_ = nullptr;
};

}  // namespace detail

class JsonArrayRef;
class JsonObjectRef;

// A borrowed view of one node, or none.
class JsonNodeRef {
 public:
  JsonNodeRef() = default;
  explicit JsonNodeRef(const detail::RawNode* raw) : raw_(raw) {}

  explicit operator bool() const { return raw_ != nullptr; }
  JsonNodeKind kind() const { return raw_->kind; }
  text::Span span() const { return raw_->span; }
  bool is_null() const { return raw_->kind == JsonNodeKind::Null; }
  bool is_bool() const { return raw_->kind == JsonNodeKind::Bool; }
  bool is_number() const { return raw_->kind == JsonNodeKind::Number; }
  bool is_string() const { return raw_->kind == JsonNodeKind::String; }
  bool is_array() const { return raw_->kind == JsonNodeKind::Array; }
  bool is_object() const { return raw_->kind == JsonNodeKind::Object; }

  // The payload when the node is of that kind, else none.
  std::optional<bool> as_bool() const;
  std::optional<JsonNumber> as_number() const;
  std::optional<std::string_view> as_string() const;
  JsonArrayRef as_array() const;
  JsonObjectRef as_object() const;

  const detail::RawNode* raw() const { return raw_; }
  friend bool operator==(JsonNodeRef a, JsonNodeRef b) { return a.raw_ == b.raw_; }

 private:
  const detail::RawNode* raw_ = nullptr;
};

class JsonArrayRef {
 public:
  using iterator = detail::RawIterator<detail::RawNode, JsonNodeRef>;

  JsonArrayRef() = default;
  explicit JsonArrayRef(const detail::RawNode* raw) : raw_(raw) {}

  explicit operator bool() const { return raw_ != nullptr; }
  text::Span span() const { return raw_->span; }
  std::size_t size() const { return raw_->count; }
  bool empty() const { return raw_->count == 0; }
  JsonNodeRef operator[](std::size_t index) const { return JsonNodeRef(raw_->items + index); }
  iterator begin() const { return iterator(raw_->items); }
  iterator end() const { return iterator(raw_->items + raw_->count); }
  JsonNodeRef node() const { return JsonNodeRef(raw_); }

 private:
  const detail::RawNode* raw_ = nullptr;
};

// One member of an object.
class JsonMemberRef {
 public:
  explicit JsonMemberRef(const detail::RawMember* raw) : raw_(raw) {}
  std::string_view key() const { return {raw_->key.text, raw_->key.count}; }
  text::Span key_span() const { return raw_->key.span; }
  JsonNodeRef value() const { return JsonNodeRef(&raw_->value); }

 private:
  const detail::RawMember* raw_;
};

class JsonObjectRef {
 public:
  using iterator = detail::RawIterator<detail::RawMember, JsonMemberRef>;

  JsonObjectRef() = default;
  explicit JsonObjectRef(const detail::RawNode* raw) : raw_(raw) {}

  explicit operator bool() const { return raw_ != nullptr; }
  text::Span span() const { return raw_->span; }
  std::size_t size() const { return raw_->count; }
  bool empty() const { return raw_->count == 0; }
  JsonMemberRef operator[](std::size_t position) const { return JsonMemberRef(raw_->object->members + position); }
  iterator begin() const { return iterator(raw_->object->members); }
  iterator end() const { return iterator(raw_->object->members + raw_->count); }
  JsonNodeRef node() const { return JsonNodeRef(raw_); }

  // The value of the member whose key has exactly these bytes, or none.
  JsonNodeRef get(std::string_view key) const;
  bool contains(std::string_view key) const { return static_cast<bool>(get(key)); }

 private:
  const detail::RawNode* raw_ = nullptr;
};

inline std::optional<bool> JsonNodeRef::as_bool() const {
  if (raw_->kind != JsonNodeKind::Bool) return std::nullopt;
  return raw_->flag;
}
inline std::optional<JsonNumber> JsonNodeRef::as_number() const {
  if (raw_->kind != JsonNodeKind::Number) return std::nullopt;
  return raw_->flag ? JsonNumber::integer(raw_->integer) : JsonNumber::floating(raw_->floating);
}
inline std::optional<std::string_view> JsonNodeRef::as_string() const {
  if (raw_->kind != JsonNodeKind::String) return std::nullopt;
  return std::string_view(raw_->text, raw_->count);
}
inline JsonArrayRef JsonNodeRef::as_array() const {
  return raw_->kind == JsonNodeKind::Array ? JsonArrayRef(raw_) : JsonArrayRef();
}
inline JsonObjectRef JsonNodeRef::as_object() const {
  return raw_->kind == JsonNodeKind::Object ? JsonObjectRef(raw_) : JsonObjectRef();
}
inline JsonNodeRef JsonObjectRef::get(std::string_view key) const {
  const detail::RawObject& object = *raw_->object;
  const std::size_t position =
      detail::find_member(object.members, raw_->count, object.slots, object.slot_count, key);
  return position == raw_->count ? JsonNodeRef() : JsonNodeRef(&object.members[position].value);
}

// The storage of one tree: bump-allocated blocks, freed together. Nodes are
// trivially destructible, so releasing a tree costs one free per block.
class JsonTree {
 public:
  explicit JsonTree(std::size_t first_block_size);
  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;
  ~JsonTree();

  // Bumps a pointer in the current block; the parser calls this for every
  // string and container, so only the move to a new block is out of line.
  void* allocate(std::size_t size, std::size_t alignment) {
    const std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
    if (next_ == nullptr || left_ < size + skip) return allocate_in_new_block(size, alignment);
    void* result = next_ + skip;
    next_ += skip + size;
    left_ -= skip + size;
    return result;
  }
  template <class T>
  T* allocate_array(std::size_t count) {
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }
  // A copy of `text` in the tree.
  const char* copy_text(std::string_view text) {
    if (text.empty()) return "";
    char* copy = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    return copy;
  }

  // Keeps `text` for as long as the tree lives, so that string nodes may
  // view its bytes instead of holding copies.
  void keep_text(text::OwnedLineIndex text) { text_.emplace(std::move(text)); }

  // The root, once set by whoever builds the tree.
  const detail::RawNode* root = nullptr;

 private:
  void* allocate_in_new_block(std::size_t size, std::size_t alignment);

  struct Block {
    char* data;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_block_size_;
  std::optional<text::OwnedLineIndex> text_;
};

// A node together with a share of the tree that holds it.
class JsonValueNode {
 public:
  JsonValueNode() = default;
  JsonValueNode(std::shared_ptr<const JsonTree> tree, JsonNodeRef node) : tree_(std::move(tree)), node_(node) {}

  explicit operator bool() const { return static_cast<bool>(node_); }
  JsonNodeRef ref() const { return node_; }
  const JsonNodeRef* operator->() const { return &node_; }
  const std::shared_ptr<const JsonTree>& tree() const { return tree_; }
  // A shared handle of another node of the same tree.
  JsonValueNode share(JsonNodeRef node) const { return JsonValueNode(tree_, node); }

 private:
  std::shared_ptr<const JsonTree> tree_;
  JsonNodeRef node_;
};

// An object node together with a share of its tree.
class ObjectNode {
 public:
  ObjectNode() = default;
  ObjectNode(std::shared_ptr<const JsonTree> tree, JsonObjectRef object)
      : tree_(std::move(tree)), object_(object) {}

  explicit operator bool() const { return static_cast<bool>(object_); }
  JsonObjectRef ref() const { return object_; }
  const JsonObjectRef* operator->() const { return &object_; }
  const std::shared_ptr<const JsonTree>& tree() const { return tree_; }
  JsonValueNode node() const { return JsonValueNode(tree_, object_.node()); }
  ObjectNode share(JsonObjectRef object) const { return ObjectNode(tree_, object); }
  JsonValueNode share(JsonNodeRef node) const { return JsonValueNode(tree_, node); }
  // The object of a shared node, or none when the node is no object.
  static ObjectNode of(const JsonValueNode& node) {
    return node ? ObjectNode(node.tree(), node->as_object()) : ObjectNode();
  }

 private:
  std::shared_ptr<const JsonTree> tree_;
  JsonObjectRef object_;
};

}  // namespace varno::json
