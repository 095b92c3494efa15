#pragma once
// Merging partial document trees. The tree of each header, key-value and
// array-of-tables element joins the tree built so far here, and this is the
// step that notices duplicate and conflicting definitions. It never stops
// early: each problem is an error in the returned list, the definition that was
// there first survives, and what the later one would have added is dropped
// wherever it clashes.

#include <vector>

#include "varno-document/document_tree.hpp"
#include "varno-document/document_tree_error.hpp"

namespace varno::document {

// Merges `incoming` into `receiving` by their table kinds and then entry by
// entry: new keys are appended, tables merge with tables, arrays of tables
// with arrays of tables, anything else is a DuplicateKey. A kind that may not
// receive the other (a table defined twice, a value extending an inline
// table, dotted keys reaching into a table defined by a header, ...) gives one
// ConflictTable and drops `incoming` whole.
// What a merge adds to `receiving` (entry lists, lists of directives) is placed
// in `arena`, the arena of the receiving tree. A merge takes `incoming` apart:
// its tables and arrays that do not join the receiving tree are handed back to
// the arena (when they are its own) and must not be read after.
std::vector<DocumentTreeError> merge_table(TreeArena& arena, DocumentTreeTable& receiving, DocumentTreeTable incoming);

// Merges `incoming` into `receiving` by the incoming array's kind: an array of
// tables appends its elements, a parent array of tables merges its one table
// into the last element, and an array written as a value can only join another
// such array. Anything else is one ConflictArray.
std::vector<DocumentTreeError> merge_array(TreeArena& arena, DocumentTreeArray& receiving, DocumentTreeArray incoming);

// Replaces `table` with a new parent table (`DocumentTreeTable::new_parent`)
// holding it under `key` as a table.
std::vector<DocumentTreeError> insert_table_by_header(TreeArena& arena, DocumentTreeTable& table, Key key);

// Replaces `table` with a new parent table holding, under `key`, a parent
// array of tables whose one element is `table`; the array takes the table's
// ranges and the key's directives.
std::vector<DocumentTreeError> insert_array_of_tables_element(TreeArena& arena, DocumentTreeTable& table, Key key);

}  // namespace varno::document
