#pragma once
// The text being edited, as a list of pieces: untouched source ranges, texts
// that changes produced (each with the source span it belongs to, its origin),
// and, only while one reorder is applied, the marker where its items go.
// Joining all pieces from first to last gives the edited text.
//
// The list is linked, and two indexes keep every change from scanning it: the
// source pieces by their start (they never overlap in the source), and the
// produced texts by origin, grouped by the origin's length class so that an
// overlap query looks at few candidates. Where the rules ask for the first or
// last piece in list order among several candidates, order labels (kept by
// local relabelling, amortised logarithmic) answer without walking the list.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "varno-formatter/editor/change.hpp"

namespace varno::editor {

class SegmentList {
 public:
  // One source piece over the whole of `source`, which must outlive the list.
  explicit SegmentList(std::string_view source);
  SegmentList(const SegmentList&) = delete;
  SegmentList& operator=(const SegmentList&) = delete;

  // Each gives false when the change cannot be placed; the list is then only
  // fit to be dropped.
  void prepend(std::string text);
  bool insert(const std::optional<text::Span>& remove, std::string text, text::Span anchor);
  void remove(text::Span span);
  bool reorder(const std::vector<ReorderItem>& items, text::Span region);

  // The text the pieces spell; none when a source piece does not fall on
  // character boundaries.
  std::optional<std::string> join() const;

 private:
  enum class Kind : std::uint8_t { Source, Inserted, Marker, Sentinel };

  struct Segment {
    Kind kind = Kind::Sentinel;
    bool has_origin = false;  // an inserted text that belongs to a source span
    text::Span span;          // the source bytes, or an inserted text's origin
    std::string text;         // an inserted text
    Segment* prev = nullptr;
    Segment* next = nullptr;
    std::uint64_t label = 0;  // increases along the list
  };

  // A copy of a piece taken for a reorder item.
  struct Piece {
    bool is_source = false;
    bool has_origin = false;
    text::Span span;
    std::string text;
  };
  using Pieces = std::vector<Piece>;

  Segment* make(Kind kind, text::Span span);
  void link_after(Segment* at, Segment* segment);
  void unlink(Segment* segment);
  void assign_label(Segment* segment);
  void relabel_around(Segment* segment);

  void add_source(Segment* segment);
  void add_origin(Segment* segment);
  Segment* split_source(Segment* segment, std::uint32_t offset);
  std::vector<Segment*> sources_overlapping(text::Span span) const;
  Segment* next_source(Segment* segment) const;

  bool collect_item(text::Span item, Pieces& pieces) const;
  Segment* place_marker(std::uint32_t offset);
  std::optional<std::string> separator(const Pieces& previous, const Pieces& item,
                                       lexer::SyntaxKind kind) const;
  // The first or last character that pieces spell, none when they spell
  // nothing; unreadable when that piece is off character boundaries.
  struct EdgeChar {
    bool readable = true;
    std::optional<char32_t> value;
  };
  std::string_view text_of(const Piece& piece) const;
  EdgeChar first_char(const Pieces& pieces) const;
  EdgeChar last_char(const Pieces& pieces) const;
  bool on_boundaries(text::Span span) const;

  std::string_view source_;
  std::deque<Segment> pool_;  // stable addresses; pieces are dropped with the list
  Segment* head_;
  Segment* tail_;
  Segment* prepended_last_;  // the last text put at the start, or the head
  std::map<std::uint32_t, Segment*> sources_;
  std::array<std::multimap<std::uint32_t, Segment*>, 33> origins_;  // by bit width of length
};

}  // namespace varno::editor
