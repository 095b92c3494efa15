#pragma once
// The table-keys-order rule of the root table, the last step of the root edit:
// each key-value group before the first header is ordered like a table's, and
// then all headers of the document as one sequence, a blank line before each
// header that moves.

#include <optional>
#include <span>
#include <vector>

#include "platform/growable_array.hpp"
#include "varno-ast-syntax/header_index.hpp"
#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/rule/table_keys_order.hpp"

namespace varno::editor {

// The paths of the document's headers in order, each to become an entry of
// the keys order (empty when its keys cannot be read), whose place is the
// header's. The steps of all paths stand in one list that grows in place,
// and name their keys by number: a header's path costs four bytes a step,
// without a list of its own, and four bytes where its steps end; the entries
// are made from those ends only when the order runs. The header nodes are
// not kept: a reorder finds them again in the root, once the paths are let
// go of.
class RootHeaders {
 public:
  void reserve(std::size_t count);
  void add(std::optional<AccessorPath> path);
  // A path read off its header's keys; none when they cannot be read.
  void add(const std::vector<ast::HeaderPathStep>* path);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Whether every path is one step.
  bool one_step_each() const;
  // The entries of the paths, letting go of the ends they are made from.
  std::vector<TableKeysOrderEntry> take_entries();
  std::span<const KeyStep> steps() const { return steps_.span(); }
  const KeyTable& keys() const { return keys_; }
  // Lets go of the index that numbers the keys: every path is in.
  void drop_key_index() { keys_.drop_index(); }
  // Lets go of the paths, keeping their count.
  void drop_paths();

 private:
  KeyTable keys_;
  platform::GrowableArray<KeyStep> steps_;
  std::vector<std::uint32_t> ends_;  // where each path's steps end
  std::size_t count_ = 0;
};

// `directive` is the document head's table-keys-order directive. The
// headers' paths are let go of once read.
Changes root_table_keys_order(const EditContext& context, const ast::Root& root,
                              const std::vector<ast::KeyValueGroup>& groups, RootHeaders& headers,
                              const std::vector<HeaderDirective>& header_directives,
                              const std::optional<SortOptions>& directive, const CurrentSchema* root_schema);

}  // namespace varno::editor
