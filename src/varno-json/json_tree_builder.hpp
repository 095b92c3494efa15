#pragma once
// Making the nodes of a tree: the parser builds parsed texts with these, and
// transformations build changed copies of parsed nodes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "varno-json/json_node.hpp"

namespace varno::json {

// The lookup index of an object whose members arrive one by one; the parser
// keeps one while it reads an object, to find repeated keys.
class MemberIndex {
 public:
  // Both steps take the key's hash, worked out once by the caller for the
  // two of them; only when `needs_hash` says so (else any value).
  static bool needs_hash(std::size_t count) { return count + 1 > detail::kLinearSearchLimit; }
  // The position of `key` among the `count` members, `count` when absent.
  std::size_t find(const detail::RawMember* members, std::size_t count, std::string_view key,
                   std::size_t hash) const;
  // Records that member `count - 1`, whose key hashes to `hash`, was appended.
  void add(const detail::RawMember* members, std::size_t count, std::size_t hash);

 private:
  friend detail::RawNode make_object_node(JsonTree&, const detail::RawMember*, std::size_t, text::Span,
                                          const MemberIndex*);
  std::vector<std::uint64_t> slots_;  // entries as in RawObject; empty while small
};

detail::RawNode make_null_node(text::Span span);
detail::RawNode make_bool_node(bool value, text::Span span);
detail::RawNode make_number_node(JsonNumber value, text::Span span);
// The text is copied into the tree.
detail::RawNode make_string_node(JsonTree& tree, std::string_view text, text::Span span);
// The items are copied into the tree.
detail::RawNode make_array_node(JsonTree& tree, const detail::RawNode* items, std::size_t count, text::Span span);
// Members with distinct keys, copied into the tree; `index` is the one kept
// while they were gathered (null: built here when needed).
detail::RawNode make_object_node(JsonTree& tree, const detail::RawMember* members, std::size_t count,
                                 text::Span span, const MemberIndex* index = nullptr);

// A copy of `node` and everything below it in `tree`.
detail::RawNode copy_node(JsonTree& tree, JsonNodeRef node);

}  // namespace varno::json
