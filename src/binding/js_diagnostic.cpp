#include "binding/js_diagnostic.hpp"

#include "platform/unicode.hpp"

namespace varno::binding {

std::vector<JsDiagnostic> diagnostics_to_output(std::vector<lib::PositionedDiagnostic> diagnostics) {
  std::vector<JsDiagnostic> output;
  output.reserve(diagnostics.size());
  for (lib::PositionedDiagnostic& diagnostic : diagnostics) {
    std::optional<std::string> source_file;
    if (diagnostic.source_file) source_file = platform::lossy_utf8(*diagnostic.source_file);
    output.push_back({std::string(document::diagnostic_level_text(diagnostic.level)),
                      std::move(diagnostic.code), std::move(diagnostic.message),
                      std::move(source_file), diagnostic.start.line, diagnostic.start.column,
                      diagnostic.end.line, diagnostic.end.column});
  }
  return output;
}

}  // namespace varno::binding
