#pragma once
// The edit of a whole document, the one edit the format operation starts: the
// document's head comments that carry a document directive move to a group of
// their own at the top, every key-value and header is edited, and last the
// root's keys and the headers are ordered. The changes come in that order and
// are applied in it.

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/editor/edit_context.hpp"

namespace varno::editor {

// `root_schema` is the schema the caller gives the root, or null; without one,
// a "#:schema" comment in the document head names it. The tape is the
// caller's alone: the edit lets go of its header index once the headers'
// paths are read.
Changes edit_root(const ast::Root& root, const EditContext& context, const CurrentSchema* root_schema);

}  // namespace varno::editor
