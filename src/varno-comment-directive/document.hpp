#pragma once
// What a document says about itself in its "#:varno " head comments: the TOML
// version it is written in, whether it may be formatted or linted, and whether
// its schema is checked strictly.

#include <optional>

#include "varno-document/document_value.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::comment_directive {

// Each table member is absent, present without its key, or present with it.
struct DocumentFormatOptions {
  std::optional<bool> disabled;  // true: the source is given back as it is
  bool operator==(const DocumentFormatOptions&) const = default;
};

struct DocumentLintOptions {
  std::optional<bool> disabled;  // true: no findings, unless something was already found
  bool operator==(const DocumentLintOptions&) const = default;
};

struct DocumentSchemaOptions {
  std::optional<bool> strict;  // the strict switch of the document's validation
  bool operator==(const DocumentSchemaOptions&) const = default;
};

struct VarnoDocumentDirectiveContent {
  std::optional<text::TomlVersion> toml_version;
  std::optional<DocumentFormatOptions> format;
  std::optional<DocumentLintOptions> lint;
  std::optional<DocumentSchemaOptions> schema;
  bool operator==(const VarnoDocumentDirectiveContent&) const = default;

  bool format_disabled() const { return format && format->disabled == true; }
  bool lint_disabled() const { return lint && lint->disabled == true; }
};

// The merged head-directive content read into the record: keys other than the
// four are passed over, and so are keys other than `disabled` (or `strict`) in
// the tables. A value of another form, or a version that does not exist, leaves
// no record at all; the directive's schema check has reported it already.
std::optional<VarnoDocumentDirectiveContent> read_document_directive_content(const document::DocumentTable& content);

}  // namespace varno::comment_directive
