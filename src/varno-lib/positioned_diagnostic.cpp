#include "varno-lib/positioned_diagnostic.hpp"

#include <algorithm>
#include <cstdint>

namespace varno::lib {

std::vector<PositionedDiagnostic> diagnostics_to_positions(
    std::vector<document::Diagnostic> diagnostics, const text::LineIndex& line_index) {
  // Most calls on clean documents find nothing: no cursor, no buffers.
  if (diagnostics.empty()) return {};
  // Every start and end offset, tagged with its place (2 i for a start, 2 i + 1
  // for an end), sorted by offset; the requests go once the positions are in.
  std::vector<text::LineColumn> positions(diagnostics.size() * 2);
  {
    struct Request {
      std::uint32_t offset;
      std::uint32_t place;
    };
    std::vector<Request> requests;
    requests.reserve(diagnostics.size() * 2);
    for (std::uint32_t i = 0; i < diagnostics.size(); ++i) {
      requests.push_back({diagnostics[i].range.start, 2 * i});
      requests.push_back({diagnostics[i].range.end, 2 * i + 1});
    }
    std::sort(requests.begin(), requests.end(), [](const Request& a, const Request& b) {
      return a.offset < b.offset || (a.offset == b.offset && a.place < b.place);
    });
    text::LineColumnCursor cursor(line_index, text::ColumnEncoding::GraphemeClusters);
    for (const Request& request : requests) {
      positions[request.place] = line_index.line_column(cursor, request.offset);
    }
  }

  std::vector<PositionedDiagnostic> positioned;
  positioned.reserve(diagnostics.size());
  for (std::uint32_t i = 0; i < diagnostics.size(); ++i) {
    document::Diagnostic& diagnostic = diagnostics[i];
    const text::LineColumn start = positions[2 * i];
    text::LineColumn end = positions[2 * i + 1];
    if (end.line < start.line || (end.line == start.line && end.column < start.column)) end = start;
    positioned.push_back({std::move(diagnostic.code), std::move(diagnostic.message),
                          std::move(diagnostic.source_file), start, end, diagnostic.level});
  }
  return positioned;
}

}  // namespace varno::lib
