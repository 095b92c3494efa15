#pragma once
// The plain document of a document tree: owned texts, no positions and no
// directive comments. Readers convert only trees built without errors.

#include "varno-document/document_tree.hpp"
#include "varno-document/document_value.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::document {

// What an Incomplete value (one the builder could not make, reported with an
// error) does to a conversion.
enum class IncompleteValues : bool {
  Unexpected,  // the caller converts only trees built without errors: an internal failure
  LeftOut,     // the entry or element holding it is not converted
};

// The table with its entries in insertion order, key texts copied. Root,
// header, parent and parent-key tables become Table, inline tables
// InlineTable, key-value tables KeyValue. The version is handed down and does
// not change the result. Deep trees are converted without recursion.
DocumentTable into_document_table(const DocumentTreeTable& table, text::TomlVersion version,
                                  IncompleteValues incomplete = IncompleteValues::Unexpected);

// The value conversion: scalars keep their payloads and written kinds, texts
// are copied, arrays remember whether they were written as a value.
DocumentValue into_document_value(const DocumentTreeValue& value, text::TomlVersion version,
                                  IncompleteValues incomplete = IncompleteValues::Unexpected);

}  // namespace varno::document
