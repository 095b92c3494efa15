/*
 * Turns findings with byte ranges into findings with line and column ranges in the same order,
 * gathering every position first because position_offsets may visit the offsets out of place
 * order.
 */
#include "varno-lib/positioned_diagnostic.hpp"

namespace varno::lib {

std::vector<PositionedDiagnostic> diagnostics_to_positions(
    std::vector<document::Diagnostic> diagnostics, const text::LineIndex& line_index) {
  // Most calls on clean documents find nothing: no cursor, no buffers.
  if (diagnostics.empty()) return {};
  // Three findings take six slots, and the last one reads slots 4 and 5.
  std::vector<text::LineColumn> positions(diagnostics.size() * 2);
  position_offsets(
      line_index, static_cast<std::uint32_t>(positions.size()),
      [&](std::uint32_t place) {
        const text::Span range = diagnostics[place / 2].range;
        return place % 2 == 0 ? range.start : range.end;
      },
      [&](std::uint32_t place, text::LineColumn at) { positions[place] = at; });

  std::vector<PositionedDiagnostic> positioned;
  positioned.reserve(diagnostics.size());
  for (std::uint32_t i = 0; i < diagnostics.size(); ++i) {
    document::Diagnostic& diagnostic = diagnostics[i];
    const text::LineColumn start = positions[2 * i];
    text::LineColumn end = positions[2 * i + 1];
    // A range that would run backwards shrinks to an empty one at its start, which keeps the
    // promise that `end` is never before `start`.
    if (end.line < start.line || (end.line == start.line && end.column < start.column)) end = start;
    positioned.push_back({std::move(diagnostic.code), std::move(diagnostic.message),
                          std::move(diagnostic.source_file), start, end, diagnostic.level});
  }
  return positioned;
}

}  // namespace varno::lib
