#pragma once
// Building the document tree of a parsed TOML document. Every header,
// key-value and value becomes a small partial tree that is merged into the
// tree so far; duplicate and conflicting definitions, literals that do not
// convert, comments with control characters and nodes the parser could not
// complete become errors, and building goes on after each one.
//
// Key texts and string values are views of the source and the decoded text
// pool, which must outlive the tree.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/build_context.hpp"
#include "varno-document/document_tree.hpp"

namespace varno::document_tree {

struct DocumentTree {
  // Holds the whole tree; further tables and lists placed in the tree (a
  // merge into it, a copy of a value) go here.
  std::shared_ptr<document::TreeArena> arena;
  // Shared: the tasks of one request read the same root; one that needs to
  // change it works on a copy (document::copy_value). The root shares the
  // arena's ownership, so whoever holds it keeps the tree alive.
  std::shared_ptr<document::DocumentTreeTable> root;
  // In the order found: within a conversion comment, key, value and merge
  // errors as met; the root's key-values before all headers.
  Errors errors;
  // False when the tree as built holds no directive comment list and no empty
  // key anywhere: validation without a schema then has nothing to find.
  bool holds_directives_or_empty_keys = true;
};

// The tree of a parsed document; `pool` was built from its tape under
// `version`.
DocumentTree into_document_tree(const ast::Root& root, text::TomlVersion version, const ast::DecodedTextPool& pool,
                                TreeUse use = TreeUse::Values);

// One TABLE header with its body, wrapped under its keys: a ParentTable holding
// the first key.
document::DocumentTreeTable table_into_document_tree(const BuildContext& context, const ast::Table& table,
                                                     Errors& errors);

// One ARRAY_OF_TABLE header with its body: its table as the one element of an
// array of tables, wrapped under its keys.
document::DocumentTreeTable array_of_table_into_document_tree(const BuildContext& context,
                                                              const ast::ArrayOfTable& array_of_table, Errors& errors);

// One KEY_VALUE: the KeyValue table holding the last key and the value, inside
// one ParentKey table per earlier key.
document::DocumentTreeTable key_value_into_document_tree(const BuildContext& context, const ast::KeyValue& key_value,
                                                         Errors& errors);

// Merges one KEY_VALUE into `table`, the root, a header's table or an inline
// table being built, as merging its partial tree would (the same entries,
// ranges and errors), without making the parts of that tree the merge would
// only enter. `trailing`, when present, is attached to the partial tree as
// attach_key_value_directives does.
void merge_key_value_into(const BuildContext& context, document::DocumentTreeTable& table,
                          const ast::KeyValue& key_value, const document::DirectiveList& trailing, Errors& errors);

// The keys of one key or header, in order. A key of a few parts, the most
// common, is held in place; a longer one moves to the heap whole. Built once
// per key-value, so it costs no allocation on the common road, and the room
// in place is left unwritten until a key is put there.
class KeyList {
 public:
  KeyList() {}  // leaves the room in place unwritten

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  document::Key* begin() { return data(); }
  document::Key* end() { return data() + size_; }
  document::Key& operator[](std::size_t index) { return data()[index]; }

  void reserve(std::size_t count) {
    if (count > kInPlace && !spilled_) spill(count);
  }
  void push_back(const document::Key& key) {
    if (!spilled_ && size_ == kInPlace) spill(2 * kInPlace);
    if (spilled_) {
      heap_.push_back(key);
    } else {
      in_place_[size_] = key;
    }
    ++size_;
  }

 private:
  static constexpr std::size_t kInPlace = 4;
  static_assert(std::is_trivially_copyable_v<document::Key> && std::is_trivially_destructible_v<document::Key>);

  document::Key* data() { return spilled_ ? heap_.data() : in_place_; }
  void spill(std::size_t capacity) {
    heap_.reserve(capacity);
    heap_.assign(in_place_, in_place_ + size_);
    spilled_ = true;
  }

  // Only the first `size_` keys are written; a union keeps the others from
  // being made at all.
  union {
    document::Key in_place_[kInPlace];
  };
  std::vector<document::Key> heap_;  // all of the keys once spilled
  std::size_t size_ = 0;
  bool spilled_ = false;
};

// The keys of a KEYS node in order, appended to `into` (filled where the list
// is kept: moving a list copies the keys it holds in place). A key whose text
// does not decode is kept under its raw source text, with a ParseStringError.
void keys_into_document_tree(const BuildContext& context, const ast::Keys& keys, Errors& errors, KeyList& into);

}  // namespace varno::document_tree
