#pragma once
// The diagnostics and outputs of the compute tasks, in the shape of the host
// objects that the binding builds from them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "varno-lib/positioned_diagnostic.hpp"

namespace varno::binding {

struct JsDiagnostic {
  std::string level;  // "error" or "warning"
  std::string code;
  std::string message;
  std::optional<std::string> source_file;  // valid UTF-8
  std::uint32_t start_line = 0;
  std::uint32_t start_column = 0;
  std::uint32_t end_line = 0;
  std::uint32_t end_column = 0;

  friend bool operator==(const JsDiagnostic&, const JsDiagnostic&) = default;
};

struct LintOutput {
  std::vector<JsDiagnostic> diagnostics;
};

struct FormatOutput {
  std::vector<JsDiagnostic> diagnostics;
  std::optional<std::string> formatted;  // absent when no text was produced
};

// "error" for an error, "warning" otherwise; a source file that is not valid
// UTF-8 has each ill-formed sequence replaced by U+FFFD.
std::vector<JsDiagnostic> diagnostics_to_output(std::vector<lib::PositionedDiagnostic> diagnostics);

}  // namespace varno::binding
