#pragma once
// Findings with line and column ranges: the form in which the library
// operations return them. Inside the library every position is a byte offset;
// lines and columns (columns in grapheme clusters) are computed here, once, when
// the findings leave it.

#include <algorithm>
#include <cstdint>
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

// The line and column of each of `places` offsets: `offset_at(place)` gives
// one (2 i for a finding's start, 2 i + 1 for its end) and `put(place, at)`
// takes its position. The offsets go through one cursor in ascending order,
// in which it counts each line once: in place order where they never go back
// (findings mostly come in document order), else sorted first, equal offsets
// in the order of their places.
template <typename OffsetAt, typename Put>
void position_offsets(const text::LineIndex& line_index, std::uint32_t places, OffsetAt offset_at, Put put) {
  bool ascending = true;
  for (std::uint32_t place = 1; place < places && ascending; ++place) {
    ascending = offset_at(place - 1) <= offset_at(place);
  }
  text::LineColumnCursor cursor(line_index, text::ColumnEncoding::GraphemeClusters);
  if (ascending) {
    for (std::uint32_t place = 0; place < places; ++place) put(place, line_index.line_column(cursor, offset_at(place)));
    return;
  }
  struct Request {
    std::uint32_t offset;
    std::uint32_t place;
  };
  std::vector<Request> requests(places);
  for (std::uint32_t place = 0; place < places; ++place) requests[place] = {offset_at(place), place};
  std::sort(requests.begin(), requests.end(), [](const Request& a, const Request& b) {
    return a.offset < b.offset || (a.offset == b.offset && a.place < b.place);
  });
  for (const Request& request : requests) put(request.place, line_index.line_column(cursor, request.offset));
}

// One positioned diagnostic per diagnostic, in the same order. The offsets are
// converted in ascending order through one cursor, so many findings on one long
// line count its grapheme clusters once, not once per finding.
std::vector<PositionedDiagnostic> diagnostics_to_positions(
    std::vector<document::Diagnostic> diagnostics, const text::LineIndex& line_index);

}  // namespace varno::lib
