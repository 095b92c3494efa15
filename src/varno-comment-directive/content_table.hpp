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

// While one of these lives on a thread, each list of contents is read once:
// the same texts asked for again give the table they gave before, which
// depends on nothing but them. Scopes may nest; the kept tables go when the
// outermost ends. Without a scope every list is read afresh.
class DirectiveTableScope {
 public:
  DirectiveTableScope();
  DirectiveTableScope(const DirectiveTableScope&) = delete;
  DirectiveTableScope& operator=(const DirectiveTableScope&) = delete;
  ~DirectiveTableScope();
};

// None when there is no content, or when one does not parse, does not build or
// clashes with an earlier one.
std::optional<document::DocumentTable> merged_directive_table(std::span<const ast::CommentDirectiveText> directives);

}  // namespace varno::comment_directive
