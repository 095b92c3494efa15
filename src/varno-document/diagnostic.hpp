#pragma once
// One finding about the input, in the form every part of the system reports
// it: the parser, the document tree, the linter, the validator and the comment
// directives all append Diagnostic records to the list an operation returns.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "varno-document/document_tree_error.hpp"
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

// Appends one error diagnostic per error, in order, with the error's code,
// message and reported range. A ConflictArray also marks the receiving array,
// once: that diagnostic is left out when `diagnostics` already holds it.
void document_tree_errors_to_diagnostics(std::vector<DocumentTreeError> errors, std::vector<Diagnostic>& diagnostics);

// A copy with no source file, level Warning and the range moved by `offset`:
// places findings made inside a directive comment's content, parsed as a text
// of its own, at their place in the document.
Diagnostic shift_diagnostic_span(const Diagnostic& diagnostic, std::uint32_t offset);

}  // namespace varno::document
