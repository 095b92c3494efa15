#pragma once
// Value nodes to document-tree values: scalars through their literal
// conversions, arrays and inline tables element by element, with the
// directive comments around each value attached to it. Nothing here fails:
// every problem is an error appended to `errors`, and a value that cannot be
// made is Incomplete.

#include <cstdint>

#include "varno-ast-syntax/views.hpp"
#include "varno-document-tree-syntax/build_context.hpp"
#include "varno-document/document_tree.hpp"

namespace varno::document_tree {

// The value node at `node`, of any value kind: read by its kind on the tape,
// without a view of every kind made first. The comments inside the node
// before the value and the comment at its end are checked, and their
// directives become the value's.
document::DocumentTreeValue value_into_document_tree(const BuildContext& context, std::uint32_t node, Errors& errors);

// An ARRAY node: an Array value of kind Array.
document::DocumentTreeValue array_into_document_tree(const BuildContext& context, const ast::Array& array,
                                                     Errors& errors);

// An INLINE_TABLE node: a Table value of kind InlineTable, its key-values
// merged as everywhere else.
document::DocumentTreeValue inline_table_into_document_tree(const BuildContext& context,
                                                            const ast::InlineTable& inline_table, Errors& errors);

// Attaches the directives after a key-value's comma: to each key of the
// key-value along its tables, and to the value when that is a table. `entry`
// is the one entry of the key-value's partial tree, the first key's.
void attach_key_value_directives(const BuildContext& context, document::TableEntry& entry, const ast::Keys& keys,
                                 const document::DirectiveList& directives);

}  // namespace varno::document_tree
