/*
 * Turns parse errors and tree errors into Diagnostic records appended to the caller's list, prints
 * a record as one line of text, and maps findings of a separately parsed text onto the document's
 * bytes. Tree errors are converted as a batch, since a conflicting array can give two records and
 * a set of ranges stops the extra one from repeating.
 */
#include "varno-document/diagnostic.hpp"

#include <unordered_set>

namespace varno::document {
namespace {

Diagnostic error_diagnostic(DocumentTreeErrorKind kind, std::string message, text::Span range) {
  return Diagnostic{std::string(document_tree_error_code(kind)), std::move(message), std::nullopt, range,
                    DiagnosticLevel::Error};
}

struct SpanHash {
  std::size_t operator()(text::Span span) const noexcept {
    // Start fills the upper half and end the lower, so 1..3 becomes 0x100000003 and spans with
    // equal starts still differ.
    return std::hash<std::uint64_t>{}((std::uint64_t{span.start} << 32) | span.end);
  }
};

}  // namespace

std::string_view diagnostic_level_text(DiagnosticLevel level) {
  return level == DiagnosticLevel::Error ? "error" : "warning";
}

std::ostream& operator<<(std::ostream& out, const Diagnostic& diagnostic) {
  return out << diagnostic_level_text(diagnostic.level) << " " << diagnostic.code << " at " << diagnostic.range
             << ": " << diagnostic.message;
}

void push_diagnostic(const lexer::ParseError& error, std::vector<Diagnostic>& diagnostics) {
  diagnostics.push_back({std::string(lexer::parse_error_code(error.kind)),
                         std::string(lexer::parse_error_message(error.kind)), std::nullopt, error.span,
                         DiagnosticLevel::Error});
}

void document_tree_errors_to_diagnostics(std::vector<DocumentTreeError> errors, std::vector<Diagnostic>& diagnostics) {
  const auto is_array_conflict = [](const Diagnostic& diagnostic) {
    return diagnostic.code == document_tree_error_code(DocumentTreeErrorKind::ConflictArray) &&
           diagnostic.message == "conflicting array";
  };
  // The ranges already marked as conflicting arrays, so that each one is
  // checked in constant time.
  std::unordered_set<text::Span, SpanHash> marked;
  for (const Diagnostic& diagnostic : diagnostics) {
    if (is_array_conflict(diagnostic)) marked.insert(diagnostic.range);
  }
  diagnostics.reserve(diagnostics.size() + errors.size());
  for (const DocumentTreeError& error : errors) {
    std::string message = document_tree_error_message(error);
    // Two conflicts with first range 0..5, at 10..12 and 20..22, give three records: 0..5 once,
    // then each own range. The message is copied here because it is moved from below.
    if (error.kind == DocumentTreeErrorKind::ConflictArray && marked.insert(error.first_range).second) {
      diagnostics.push_back(error_diagnostic(error.kind, message, error.first_range));
    }
    // A later conflict whose first range is this one then adds no extra record for it.
    if (error.kind == DocumentTreeErrorKind::ConflictArray) marked.insert(error.range);
    diagnostics.push_back(error_diagnostic(error.kind, std::move(message), error.range));
  }
}

// With offset 40, a finding at 2..5 moves to 42..45.
Diagnostic shift_diagnostic_span(const Diagnostic& diagnostic, std::uint32_t offset) {
  return Diagnostic{diagnostic.code, diagnostic.message, std::nullopt, diagnostic.range + offset,
                    DiagnosticLevel::Warning};
}

}  // namespace varno::document
