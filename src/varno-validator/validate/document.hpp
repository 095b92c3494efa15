#pragma once
// Checking a whole document tree against the document's schema: the root table is validated against the root of the document's
// schema (or, without one, only against the configured sub-schemas where
// they apply), and the findings come back without duplicates.

#include <optional>
#include <vector>

#include "varno-document/diagnostic.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-validator/validate/schema_run.hpp"

namespace varno::validate {

// None when the document is valid; otherwise its findings in the order
// found, each (range, code, message) once, at the level it was first found
// at. A document that fails only through switched-off findings gives an
// empty list.
std::optional<std::vector<document::Diagnostic>> validate_document_tree(const document::DocumentTreeTable& root,
                                                                        SchemaContext& context);

}  // namespace varno::validate
