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
//
// A reorder's items are held apart, behind its marker, until a later change
// needs them in the list; a join that comes first writes them out from there.
// An item that its own source bytes alone still spell, the usual case, is
// held by its span only, so that a reorder of many headers costs a few bytes
// for each instead of list pieces and index entries. A text inserted right
// after such an item (the comma that an item moved away from the end of a
// group gets) is kept with the item too, so that it does not put every item
// of a long group into the list.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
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
  // `items` must stay alive and unchanged while the list lives.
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
    // An inserted text: one the list keeps (texts_), a separator, or bytes of
    // the source, none of which moves while the list lives. A settled reorder
    // puts a segment for every item and separator, so that the record stays
    // small: its length is 32-bit, as every text an edit makes is built from
    // pieces of a source whose spans are.
    std::uint32_t text_length = 0;
    const char* text_data = nullptr;
    Segment* prev = nullptr;
    Segment* next = nullptr;
    std::uint64_t label = 0;  // increases along the list

    std::string_view text() const { return {text_data, text_length}; }
    void set_text(std::string_view value) {
      text_data = value.data();
      text_length = static_cast<std::uint32_t>(value.size());
    }
  };

  // A piece of a reorder item as it stood when the reorder came: source bytes
  // (cut down to the item), an inserted text (the segment holding it, which
  // stays in the pool after it leaves the list), or the item's own source
  // text standing as an inserted text where no source piece overlaps it.
  struct Piece {
    enum class Form : std::uint8_t { Source, Inserted, OwnText };
    Form form = Form::Source;
    text::Span span;
    const Segment* segment = nullptr;
  };

  // The reorder whose items are not in the list yet; its marker is.
  struct Pending {
    const std::vector<ReorderItem>* items = nullptr;
    Segment* marker = nullptr;
    // Item i's pieces are pieces[first_piece[i], first_piece[i + 1]), which
    // may be none; an item spelled by its own span of source alone is plain
    // and keeps none.
    std::vector<std::uint32_t> first_piece;
    std::vector<bool> plain;
    std::vector<Piece> pieces;
    std::vector<std::uint8_t> separators;  // an index into kSeparators, per item
    // The plain items of nonempty span by the start of their span, made when
    // an insert first looks for one.
    std::vector<std::uint32_t> plain_by_start;
    bool indexed = false;
    // Texts inserted at the end of a plain item, in the order they came.
    struct Tail {
      std::uint32_t item = 0;
      Segment* segment = nullptr;  // an inserted text with the item's span as origin, not linked
    };
    std::vector<Tail> tails;
  };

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

  bool collect_item(text::Span item, std::vector<Piece>& pieces) const;
  Segment* place_marker(std::uint32_t offset);
  // Puts the pending reorder's items into the list, if one is pending.
  void settle();
  // Keeps an insert anchored at a plain pending item with that item, where
  // the settled list would put it right after the item's source piece (or
  // after the texts inserted there before); false when it does not apply.
  bool insert_at_pending_item(std::string& text, text::Span anchor);
  // The pending texts inserted after items, by item, each item's in the
  // order they came.
  static std::vector<Pending::Tail> tails_by_item(const Pending& pending);
  // The pieces of item `index`; `own` holds the one piece of an item
  // spelled by its span alone.
  static std::span<const Piece> item_pieces(const Pending& pending, std::size_t index, Piece& own);
  // The index into kSeparators of the text between two items; none when an
  // edge piece is off character boundaries.
  std::optional<std::uint8_t> separator(std::span<const Piece> previous, std::span<const Piece> item,
                                        lexer::SyntaxKind kind) const;
  bool append_pending(std::string* out, std::size_t& length) const;
  // The first or last character that pieces spell, none when they spell
  // nothing; unreadable when that piece is off character boundaries.
  struct EdgeChar {
    bool readable = true;
    std::optional<char32_t> value;
  };
  std::string_view text_of(const Piece& piece) const;
  EdgeChar first_char(std::span<const Piece> pieces) const;
  EdgeChar last_char(std::span<const Piece> pieces) const;
  bool on_boundaries(text::Span span) const;

  std::string_view source_;
  std::deque<Segment> pool_;  // stable addresses; pieces are dropped with the list
  std::deque<std::string> texts_;  // the texts the changes handed over, at stable addresses
  Segment* head_;
  Segment* tail_;
  Segment* prepended_last_;  // the last text put at the start, or the head
  std::map<std::uint32_t, Segment*> sources_;
  std::array<std::multimap<std::uint32_t, Segment*>, 33> origins_;  // by bit width of length
  std::optional<Pending> pending_;
};

}  // namespace varno::editor
