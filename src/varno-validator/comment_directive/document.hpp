#pragma once
// The head directives of a document ("#:varno " comments): found, read and
// checked against the document directive's schema, merged, and read into
// their record.

#include <optional>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-comment-directive/document.hpp"
#include "varno-document/diagnostic.hpp"

namespace varno::directive {

using comment_directive::VarnoDocumentDirectiveContent;

struct DocumentDirectives {
  // None without head directives, when none gave a tree, or when the merged
  // content does not read into the record.
  std::optional<VarnoDocumentDirectiveContent> content;
  // Warnings placed in the document.
  std::vector<document::Diagnostic> diagnostics;
};

// The head directives are those of the comment groups that open the document;
// when there are none, those of the comments written right above its first
// key-value (or, without key-values before the first header, above that
// header). A document without any reads nothing.
DocumentDirectives load_document_directives(const ast::Root& root);

}  // namespace varno::directive
