#pragma once
// Reading the "varno" comments written at one place of a document (its head,
// or one key, value, table, array or comment group) into one plain table.
// Each comment's content is a TOML text of its own, always read as TOML v1.0.0
// whatever the document's version: parsed, built into a tree, checked alone
// against the schema that its directive kind has built in, and merged into the
// trees of the comments before it. Every problem becomes a warning placed in
// the document (the range inside the content moved by where the content
// starts); nothing a comment holds makes the read fail.

#include <optional>
#include <span>
#include <vector>

#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-document/document_tree.hpp"
#include "varno-document/document_value.hpp"
#include "varno-validator/comment_directive/directive_kind.hpp"

namespace varno::directive {

using ast::CommentDirectiveText;

struct DirectiveContent {
  // The merged contents; none when no comment gave a tree (none was given, or
  // none parsed). Values that could not be built are left out of it.
  std::optional<document::DocumentTable> table;
  // In the order found: per comment its parse, tree and schema findings, then
  // those of merging it.
  std::vector<document::Diagnostic> diagnostics;
};

// While one of these lives on a thread, the reads of comments written in the
// document (not those of a comment nested in a directive's content) are kept
// by their kind and the texts of their comments: reading the same texts with
// the same kind again gives the kept content and findings, placed where the
// comments now stand, without parsing and checking them again. A read depends
// on nothing else, since the content is checked alone against the kind's
// built-in schema. Scopes may nest; what was kept goes when the outermost
// ends. Without a scope every read is done afresh.
class DirectiveReadScope {
 public:
  DirectiveReadScope();
  DirectiveReadScope(const DirectiveReadScope&) = delete;
  DirectiveReadScope& operator=(const DirectiveReadScope&) = delete;
  ~DirectiveReadScope();
};

DirectiveContent read_directive_content(std::span<const CommentDirectiveText> directives, DirectiveKind kind);

// The comments of `first` followed by those of `second`, read as one list; an
// absent list gives none.
DirectiveContent read_chained_directive_content(const document::DirectiveList& first,
                                                const document::DirectiveList& second, DirectiveKind kind);

}  // namespace varno::directive
