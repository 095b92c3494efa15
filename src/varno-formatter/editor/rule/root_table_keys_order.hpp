#pragma once
// The table-keys-order rule of the root table, the last step of the root edit:
// each key-value group before the first header is ordered like a table's, and
// then all headers of the document as one sequence, a blank line before each
// header that moves.

#include <optional>
#include <span>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/rule/table_keys_order.hpp"

namespace varno::editor {

// A header of the document: its node and its path (empty when its keys
// cannot be read), which a HeaderPaths holds.
struct RootHeader {
  std::uint32_t node = 0;
  std::span<const Accessor> path;
};

// The paths of the document's headers, each standing in one piece of a few
// large lists that never move: a header's path costs its steps, without a
// list of its own.
class HeaderPaths {
 public:
  std::span<const Accessor> add(AccessorPath path);

 private:
  std::vector<AccessorPath> chunks_;
};

// `directive` is the document head's table-keys-order directive.
Changes root_table_keys_order(const EditContext& context, const parser::SyntaxTape& tape,
                              const std::vector<ast::KeyValueGroup>& groups, const std::vector<RootHeader>& headers,
                              const std::vector<HeaderDirective>& header_directives,
                              const std::optional<SortOptions>& directive, const CurrentSchema* root_schema);

}  // namespace varno::editor
