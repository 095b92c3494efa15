#pragma once
// One finding about the input. Every stage that checks a document (parsing,
// tree building, linting, schema validation, directive reading) adds its
// findings as Diagnostic records to the one list an operation hands back.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "varno-document/document_tree_error.hpp"
#include "varno-lexer/parse_error.hpp"
#include "varno-text/span.hpp"

namespace varno::document {

enum class DiagnosticLevel : std::uint8_t {
  Error = 0,
  Warning = 1,
};

// "error" or "warning", as the host sees them.
std::string_view diagnostic_level_text(DiagnosticLevel level);

struct Diagnostic {
  std::string code;                        // kebab-case: "duplicate-key", "conflict-table", ...
  std::string message;
  std::optional<std::string> source_file;  // the file the finding belongs to, when it is another one
  text::Span range;                        // bytes of the source text
  DiagnosticLevel level = DiagnosticLevel::Error;

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

std::ostream& operator<<(std::ostream& out, const Diagnostic& diagnostic);

// Appends the parse error as an error diagnostic with its kind's code and
// message.
void push_diagnostic(const lexer::ParseError& error, std::vector<Diagnostic>& diagnostics);

// Appends one error diagnostic per error, in order, with the error's code,
// message and reported range. A ConflictArray also marks the receiving array,
// once: that diagnostic is left out when `diagnostics` already holds it.
void document_tree_errors_to_diagnostics(std::vector<DocumentTreeError> errors, std::vector<Diagnostic>& diagnostics);

// Copies the diagnostic as a Warning without source file and with its range
// shifted by `offset`. A directive comment's content is parsed as a separate
// text; this maps its findings back onto the document.
Diagnostic shift_diagnostic_span(const Diagnostic& diagnostic, std::uint32_t offset);

}  // namespace varno::document
