#pragma once
// Findings with line and column ranges: the form in which the library
// operations return them. Inside the library every position is a byte offset;
// lines and columns (columns in grapheme clusters) are computed here, once, when
// the findings leave it.

#include <optional>
#include <string>
#include <vector>

#include "varno-document/diagnostic.hpp"
#include "varno-text/line_index.hpp"

namespace varno::lib {

struct PositionedDiagnostic {
  std::string code;
  std::string message;
  std::optional<std::string> source_file;
  text::LineColumn start;
  text::LineColumn end;  // never before `start`
  document::DiagnosticLevel level = document::DiagnosticLevel::Error;

  friend bool operator==(const PositionedDiagnostic&, const PositionedDiagnostic&) = default;
};

// One positioned diagnostic per diagnostic, in the same order. The offsets are
// converted in ascending order through one cursor, so many findings on one long
// line count its grapheme clusters once, not once per finding.
std::vector<PositionedDiagnostic> diagnostics_to_positions(
    std::vector<document::Diagnostic> diagnostics, const text::LineIndex& line_index);

}  // namespace varno::lib
