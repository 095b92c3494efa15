#pragma once
// The `#:schema` comment that names a document's schema: read among the
// comments at the head of the document, before anything else, or else among
// those written directly above its first item. The first one found counts.

#include <optional>
#include <string_view>

#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-ast-syntax/views.hpp"

namespace varno::schema_store {

// `source_path` is the document's file path, against which a relative schema
// path is taken.
std::optional<ast::SchemaDirectiveUrl> find_schema_directive(const ast::Root& root,
                                                              std::optional<std::string_view> source_path);

}  // namespace varno::schema_store
