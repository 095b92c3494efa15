#include "binding/js_diagnostic.hpp"

#include <algorithm>

#include "platform/unicode.hpp"

namespace varno::binding {
namespace {

// UTF-16 code units of a valid UTF-8 text: one per character, two for those
// beyond U+FFFF (four-byte sequences).
std::uint32_t utf16_length(std::string_view text) {
  std::uint32_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    units += !platform::is_utf8_continuation(byte);
    units += byte >= 0xF0;
  }
  return units;
}

// Codes repeat across diagnostics; each goes into `strings` once.
std::uint32_t code_index(PackedDiagnostics& packed, std::vector<std::uint32_t>& codes,
                         const std::string& code) {
  const auto found = std::find_if(codes.begin(), codes.end(),
                                  [&](std::uint32_t index) { return packed.strings[index] == code; });
  if (found != codes.end()) return *found;
  codes.push_back(static_cast<std::uint32_t>(packed.strings.size()));
  packed.strings.push_back(code);
  return codes.back();
}

}  // namespace

PackedDiagnostics pack_diagnostics(const std::vector<lib::PositionedDiagnostic>& diagnostics) {
  PackedDiagnostics packed;
  packed.numbers.reserve(diagnostics.size() * kDiagnosticFields);
  std::vector<std::uint32_t> codes;  // indexes into `strings` of the codes seen so far
  std::uint32_t message_end = 0;  // in the last piece of `messages`
  for (const lib::PositionedDiagnostic& diagnostic : diagnostics) {
    std::uint32_t message = 0;
    const std::uint32_t units = platform::is_valid_utf8(diagnostic.message)
                                    ? utf16_length(diagnostic.message)
                                    : kOwnString;
    if (units <= kMessagePieceUnits / 2) {
      if (packed.messages.empty() || message_end > kMessagePieceUnits - units) {
        packed.messages.emplace_back();
        message_end = 0;
      }
      packed.messages.back() += diagnostic.message;
      message_end += units;
      message = message_end;
    } else {
      message = kOwnString | static_cast<std::uint32_t>(packed.strings.size());
      packed.strings.push_back(diagnostic.message);
    }
    std::uint32_t source_file = 0;
    if (diagnostic.source_file) {
      source_file = 1 + static_cast<std::uint32_t>(packed.strings.size());
      packed.strings.push_back(platform::lossy_utf8(*diagnostic.source_file));
    }
    const std::uint32_t code = code_index(packed, codes, diagnostic.code);
    packed.numbers.insert(packed.numbers.end(),
                          {diagnostic.level == document::DiagnosticLevel::Error ? 1u : 0u, code, message,
                           diagnostic.start.line, diagnostic.start.column, diagnostic.end.line,
                           diagnostic.end.column, source_file});
  }
  return packed;
}

}  // namespace varno::binding
