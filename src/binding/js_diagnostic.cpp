#include "binding/js_diagnostic.hpp"

#include "platform/unicode.hpp"

namespace varno::binding {
namespace {

std::string lossy_utf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    const platform::DecodedCharacter character = platform::decode_utf8(text, offset);
    if (character.well_formed) {
      out.append(text, offset, character.length);
    } else {
      out.append("\xEF\xBF\xBD");
    }
    offset += character.length;
  }
  return out;
}

}  // namespace

std::vector<JsDiagnostic> diagnostics_to_output(std::vector<lib::PositionedDiagnostic> diagnostics) {
  std::vector<JsDiagnostic> output;
  output.reserve(diagnostics.size());
  for (lib::PositionedDiagnostic& diagnostic : diagnostics) {
    std::optional<std::string> source_file;
    if (diagnostic.source_file) source_file = lossy_utf8(*diagnostic.source_file);
    output.push_back({diagnostic.level == document::DiagnosticLevel::Error ? "error" : "warning",
                      std::move(diagnostic.code), std::move(diagnostic.message),
                      std::move(source_file), diagnostic.start.line, diagnostic.start.column,
                      diagnostic.end.line, diagnostic.end.column});
  }
  return output;
}

}  // namespace varno::binding
