#pragma once
// The contents of one node's key and value directives ("# varno: ...") as one
// plain table: each content parsed as TOML of its own, built into a tree under
// v1.0.0 whatever the document's version, and the trees merged in order. The
// linter and the editor read their options from it; the directive checks of
// the lint road report what goes wrong here, these readers only give up.

#include <optional>
#include <span>

#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-document/document_value.hpp"

namespace varno::comment_directive {

// None when there is no content, or when one does not parse, does not build or
// clashes with an earlier one.
std::optional<document::DocumentTable> merged_directive_table(std::span<const ast::CommentDirectiveText> directives);

}  // namespace varno::comment_directive
