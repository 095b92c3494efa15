#include "varno-formatter/editor/segment_list.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/internal_error.hpp"
#include "platform/unicode.hpp"
#include "varno-lexer/lexer.hpp"

namespace varno::editor {
namespace {

using text::Span;

// Labels live in [0, 2^63]: the head holds 0 and the tail 2^63.
constexpr int kLabelBits = 63;
constexpr std::uint64_t kLabelEnd = std::uint64_t{1} << kLabelBits;

bool overlaps(Span piece, Span span) { return piece.start < span.end && span.start < piece.end; }

std::size_t origin_class(Span origin) { return std::bit_width(origin.length()); }

// The texts that may stand between two reorder items.
constexpr std::array<std::string_view, 3> kSeparators{"", "\n", "\n\n"};

}  // namespace

SegmentList::SegmentList(std::string_view source) : source_(source) {
  head_ = make(Kind::Sentinel, {});
  tail_ = make(Kind::Sentinel, {});
  head_->next = tail_;
  tail_->prev = head_;
  tail_->label = kLabelEnd;
  prepended_last_ = head_;
  // A byte-order mark opening the file must stay its first character: it is
  // held as the first prepended text, which no change removes and after which
  // the texts put at the start go.
  std::uint32_t first = 0;
  if (lexer::opens_with_byte_order_mark(source, lexer::TextStart::File)) {
    Segment* mark = make(Kind::Inserted, {});
    mark->set_text(lexer::kByteOrderMark);
    link_after(head_, mark);
    prepended_last_ = mark;
    first = static_cast<std::uint32_t>(lexer::kByteOrderMark.size());
  }
  Segment* whole = make(Kind::Source, {first, static_cast<std::uint32_t>(source.size())});
  link_after(prepended_last_, whole);
  add_source(whole);
}

SegmentList::Segment* SegmentList::make(Kind kind, Span span) {
  Segment& segment = pool_.emplace_back();
  segment.kind = kind;
  segment.span = span;
  return &segment;
}

void SegmentList::link_after(Segment* at, Segment* segment) {
  segment->prev = at;
  segment->next = at->next;
  at->next->prev = segment;
  at->next = segment;
  assign_label(segment);
}

void SegmentList::unlink(Segment* segment) {
  segment->prev->next = segment->next;
  segment->next->prev = segment->prev;
  segment->prev = segment->next = nullptr;
}

void SegmentList::assign_label(Segment* segment) {
  const std::uint64_t low = segment->prev->label;
  const std::uint64_t high = segment->next->label;
  if (high - low >= 2) {
    segment->label = low + (high - low) / 2;
  } else {
    relabel_around(segment);
  }
}

// Finds the smallest aligned label range around the segment whose pieces are
// sparse enough (fewer than (4/3)^bits of 2^bits labels) and spreads them evenly.
void SegmentList::relabel_around(Segment* segment) {
  const std::uint64_t reference = segment->prev->label;
  for (int bits = 1; bits <= kLabelBits; ++bits) {
    const std::uint64_t size = std::uint64_t{1} << bits;
    const std::uint64_t base = reference & ~(size - 1);
    Segment* first = segment;
    Segment* last = segment;
    std::uint64_t count = 1;
    while (first->prev != head_ && first->prev->label >= base) {
      first = first->prev;
      ++count;
    }
    while (last->next != tail_ && last->next->label - base < size) {
      last = last->next;
      ++count;
    }
    if (bits < kLabelBits && static_cast<double>(count) >= std::pow(4.0 / 3.0, bits)) continue;
    if (count + 1 > size) platform::internal_failure("segment list labels exhausted");
    const std::uint64_t step = size / (count + 1);
    std::uint64_t label = base;
    for (Segment* piece = first;; piece = piece->next) {
      label += step;
      piece->label = label;
      if (piece == last) break;
    }
    return;
  }
}

void SegmentList::add_source(Segment* segment) { sources_.insert_or_assign(segment->span.start, segment); }

void SegmentList::add_origin(Segment* segment) {
  origins_[origin_class(segment->span)].emplace(segment->span.start, segment);
}

// Cuts a source piece at `offset` (strictly inside it) and gives the second half.
SegmentList::Segment* SegmentList::split_source(Segment* segment, std::uint32_t offset) {
  Segment* second = make(Kind::Source, {offset, segment->span.end});
  segment->span.end = offset;
  link_after(segment, second);
  add_source(second);
  return second;
}

std::vector<SegmentList::Segment*> SegmentList::sources_overlapping(Span span) const {
  std::vector<Segment*> found;
  auto it = sources_.upper_bound(span.start);
  if (it != sources_.begin()) --it;
  for (; it != sources_.end() && it->first < span.end; ++it) {
    if (overlaps(it->second->span, span)) found.push_back(it->second);
  }
  return found;
}

SegmentList::Segment* SegmentList::next_source(Segment* segment) const {
  for (Segment* piece = segment->next; piece != tail_; piece = piece->next) {
    if (piece->kind == Kind::Source) return piece;
  }
  return nullptr;
}

void SegmentList::prepend(std::string text) {
  settle();
  Segment* segment = make(Kind::Inserted, {});
  segment->set_text(texts_.emplace_back(std::move(text)));
  link_after(prepended_last_, segment);
  prepended_last_ = segment;
}

bool SegmentList::insert(const std::optional<Span>& cut, std::string text, Span anchor) {
  if (!cut && insert_at_pending_item(text, anchor)) return true;
  settle();
  if (cut) remove(*cut);

  // The source pieces that decide are those overlapping the anchor; the text
  // goes after the run of them that comes first in the list. Only when none is
  // left does the piece starting at the anchor's end decide: the text goes
  // before it. (After a reorder that piece may come first in the list, and a
  // text placed there would leave its anchor, a comma before the wrong value.)
  Segment* first = nullptr;
  for (Segment* piece : sources_overlapping(anchor)) {
    if (first == nullptr || piece->label < first->label) first = piece;
  }
  if (first == nullptr) {
    const auto at_end = sources_.find(anchor.end);
    if (at_end == sources_.end()) return false;
    first = at_end->second;
  }

  Segment* at = nullptr;  // the new text goes right after this segment
  if (!overlaps(first->span, anchor)) {
    at = first->prev;  // the piece starts at the anchor's end: before it
  } else {
    // Along consecutive overlapping source pieces until one reaches the anchor's
    // end; after the last of them when the run breaks off.
    Segment* remembered = nullptr;
    for (Segment* piece = first; at == nullptr;) {
      if (piece == nullptr || !overlaps(piece->span, anchor)) {
        at = remembered;
      } else if (anchor.end < piece->span.end) {
        split_source(piece, anchor.end);
        at = piece;
      } else if (anchor.end == piece->span.end) {
        at = piece;
      } else {
        remembered = piece;
        piece = next_source(piece);
      }
    }
  }
  // Several inserts at one anchor come out in the order they were made.
  while (at->next->kind == Kind::Inserted && at->next->has_origin && at->next->span == anchor) {
    at = at->next;
  }
  Segment* segment = make(Kind::Inserted, anchor);
  segment->has_origin = true;
  segment->set_text(texts_.emplace_back(std::move(text)));
  link_after(at, segment);
  add_origin(segment);
  return true;
}

bool SegmentList::insert_at_pending_item(std::string& text, Span anchor) {
  if (!pending_ || anchor.empty()) return false;
  Pending& pending = *pending_;
  const std::vector<ReorderItem>& items = *pending.items;
  if (!pending.indexed) {
    for (std::uint32_t i = 0; i < items.size(); ++i) {
      if (pending.plain[i] && !items[i].span.empty()) pending.plain_by_start.push_back(i);
    }
    std::sort(pending.plain_by_start.begin(), pending.plain_by_start.end(),
              [&](std::uint32_t a, std::uint32_t b) { return items[a].span.start < items[b].span.start; });
    pending.indexed = true;
  }
  // Nonempty items do not share bytes, so at most one starts at the anchor.
  const auto found = std::lower_bound(
      pending.plain_by_start.begin(), pending.plain_by_start.end(), anchor.start,
      [&](std::uint32_t item, std::uint32_t start) { return items[item].span.start < start; });
  if (found == pending.plain_by_start.end() || items[*found].span != anchor) return false;

  // Settled, the item's source piece is the one source piece over the anchor
  // (the reorder took every other out), and the text would go after it and
  // after the texts inserted there before, then also after a text of the
  // same origin that the next item opens with: such a rare list is settled.
  for (std::size_t next = *found + 1; next < items.size(); ++next) {
    if (pending.separators[next] != 0) {
      if (items[next].span == anchor) return false;
      break;
    }
    if (pending.plain[next]) break;
    const std::uint32_t begin = pending.first_piece[next];
    if (begin == pending.first_piece[next + 1]) continue;
    const Piece& first = pending.pieces[begin];
    if (first.form == Piece::Form::Inserted && first.segment->has_origin && first.segment->span == anchor) {
      return false;
    }
    if (first.form == Piece::Form::OwnText && first.span == anchor) return false;
    break;
  }

  Segment* segment = make(Kind::Inserted, anchor);
  segment->has_origin = true;
  segment->set_text(texts_.emplace_back(std::move(text)));
  pending.tails.push_back({*found, segment});
  return true;
}

std::vector<SegmentList::Pending::Tail> SegmentList::tails_by_item(const Pending& pending) {
  std::vector<Pending::Tail> tails = pending.tails;
  std::stable_sort(tails.begin(), tails.end(),
                   [](const Pending::Tail& a, const Pending::Tail& b) { return a.item < b.item; });
  return tails;
}

void SegmentList::remove(Span span) {
  settle();
  for (Segment* piece : sources_overlapping(span)) {
    const Span bytes = piece->span;
    if (bytes.start < span.start && span.end < bytes.end) {
      Segment* rest = make(Kind::Source, {span.end, bytes.end});
      piece->span.end = span.start;
      link_after(piece, rest);
      add_source(rest);
    } else if (bytes.start < span.start) {
      piece->span.end = span.start;
    } else if (span.end < bytes.end) {
      sources_.erase(bytes.start);
      piece->span.start = span.end;
      add_source(piece);
    } else {
      sources_.erase(bytes.start);
      unlink(piece);
    }
  }
  for (std::size_t length_class = 0; length_class < origins_.size(); ++length_class) {
    auto& by_start = origins_[length_class];
    if (by_start.empty()) continue;
    const std::uint64_t longest = length_class == 0 ? 0 : (std::uint64_t{1} << length_class) - 1;
    const std::uint64_t lowest = span.start > longest ? span.start - longest : 0;
    for (auto it = by_start.lower_bound(static_cast<std::uint32_t>(lowest));
         it != by_start.end() && it->first < span.end;) {
      if (overlaps(it->second->span, span)) {
        unlink(it->second);
        it = by_start.erase(it);
      } else {
        ++it;
      }
    }
  }
}

bool SegmentList::on_boundaries(Span span) const {
  const auto boundary = [&](std::uint32_t offset) {
    return offset == source_.size() ||
           (offset < source_.size() &&
            !platform::is_utf8_continuation(static_cast<unsigned char>(source_[offset])));
  };
  return span.start <= span.end && boundary(span.start) && boundary(span.end);
}

// The pieces that spell an item now: from the first to the last source piece
// (in list order) that overlaps it, source pieces cut down to the item and
// inserted texts copied; the item's own source text when nothing overlaps it.
bool SegmentList::collect_item(Span item, std::vector<Piece>& pieces) const {
  Segment* first = nullptr;
  Segment* last = nullptr;
  for (Segment* piece : sources_overlapping(item)) {
    if (first == nullptr || piece->label < first->label) first = piece;
    if (last == nullptr || piece->label > last->label) last = piece;
  }
  if (first == nullptr) {
    if (!on_boundaries(item) || item.end > source_.size()) return false;
    pieces.push_back({Piece::Form::OwnText, item, nullptr});
    return true;
  }
  for (Segment* piece = first;; piece = piece->next) {
    if (piece->kind == Kind::Source) {
      const Span clipped{std::max(piece->span.start, item.start),
                         std::min(piece->span.end, item.end)};
      if (clipped.start < clipped.end) pieces.push_back({Piece::Form::Source, clipped, nullptr});
    } else if (piece->kind == Kind::Inserted) {
      pieces.push_back({Piece::Form::Inserted, piece->span, piece});
    }
    if (piece == last) return true;
  }
}

// Puts the reorder's marker at `offset` inside the first source piece (in list
// order) that covers it, ends included; null when none does.
SegmentList::Segment* SegmentList::place_marker(std::uint32_t offset) {
  Segment* host = nullptr;
  auto it = sources_.upper_bound(offset);
  for (int candidates = 0; candidates < 2 && it != sources_.begin(); ++candidates) {
    --it;
    Segment* piece = it->second;
    if (piece->span.start <= offset && offset <= piece->span.end &&
        (host == nullptr || piece->label < host->label)) {
      host = piece;
    }
  }
  Segment* marker = make(Kind::Marker, {});
  if (host == nullptr) {
    // An earlier change removed the bytes at the region's start (the head
    // comments moved to the top, say): the replacement goes where the first
    // byte after them still stands, or at the end when none does.
    const auto after = sources_.upper_bound(offset);
    link_after(after == sources_.end() ? tail_->prev : after->second->prev, marker);
    return marker;
  }
  const Span bytes = host->span;
  if (bytes.start < offset) {
    if (offset < bytes.end) split_source(host, offset);
    link_after(host, marker);
  } else {
    link_after(host->prev, marker);
    if (bytes.start == bytes.end) {  // the one empty piece of an empty source
      sources_.erase(bytes.start);
      unlink(host);
    }
  }
  return marker;
}

bool SegmentList::reorder(const std::vector<ReorderItem>& items, Span region) {
  settle();
  {
    // Overlapping items would spell the same source bytes twice.
    std::vector<Span> spans;
    for (const ReorderItem& item : items) {
      if (!item.span.empty()) spans.push_back(item.span);
    }
    std::sort(spans.begin(), spans.end(),
              [](Span a, Span b) { return a.start < b.start || (a.start == b.start && a.end < b.end); });
    for (std::size_t i = 1; i < spans.size(); ++i) {
      if (spans[i].start < spans[i - 1].end) return false;
    }
  }

  Pending pending;
  pending.items = &items;
  pending.first_piece.reserve(items.size() + 1);
  pending.plain.assign(items.size(), false);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t begin = pending.pieces.size();
    pending.first_piece.push_back(static_cast<std::uint32_t>(begin));
    if (!collect_item(items[i].span, pending.pieces)) return false;
    // An item still spelled by its own source bytes alone keeps no piece.
    if (pending.pieces.size() == begin + 1 && pending.pieces.back().form == Piece::Form::Source &&
        pending.pieces.back().span == items[i].span) {
      pending.pieces.pop_back();
      pending.plain[i] = true;
    }
  }
  pending.first_piece.push_back(static_cast<std::uint32_t>(pending.pieces.size()));
  pending.pieces.shrink_to_fit();

  // Separators are read from the pieces as they stood before the reorder.
  pending.separators.assign(items.size(), 0);
  Piece previous_own;
  Piece own;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const auto code = separator(item_pieces(pending, i - 1, previous_own), item_pieces(pending, i, own), items[i].kind);
    if (!code) return false;
    pending.separators[i] = *code;
  }

  pending.marker = place_marker(region.start);
  remove(region);
  for (const ReorderItem& item : items) remove(item.span);
  pending_ = std::move(pending);
  return true;
}

std::span<const SegmentList::Piece> SegmentList::item_pieces(const Pending& pending, std::size_t index,
                                                             Piece& own) {
  const std::uint32_t begin = pending.first_piece[index];
  const std::uint32_t end = pending.first_piece[index + 1];
  if (pending.plain[index]) {
    own = {Piece::Form::Source, (*pending.items)[index].span, nullptr};
    return {&own, 1};
  }
  return {pending.pieces.data() + begin, end - begin};
}

void SegmentList::settle() {
  if (!pending_) return;
  Pending pending = std::move(*pending_);
  pending_.reset();
  const std::vector<ReorderItem>& items = *pending.items;
  Segment* at = pending.marker->prev;
  unlink(pending.marker);
  const auto put = [&](Kind kind, bool has_origin, Span span, std::string_view text) {
    Segment* segment = make(kind, span);
    segment->has_origin = has_origin;
    segment->set_text(text);
    link_after(at, segment);
    if (kind == Kind::Source) {
      add_source(segment);
    } else if (has_origin) {
      add_origin(segment);
    }
    at = segment;
  };
  const std::vector<Pending::Tail> tails = tails_by_item(pending);
  std::size_t next_tail = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (pending.separators[i] != 0) put(Kind::Inserted, true, items[i].span, kSeparators[pending.separators[i]]);
    const std::uint32_t begin = pending.first_piece[i];
    const std::uint32_t end = pending.first_piece[i + 1];
    if (pending.plain[i]) put(Kind::Source, false, items[i].span, {});
    for (std::uint32_t k = begin; k < end; ++k) {
      const Piece& piece = pending.pieces[k];
      switch (piece.form) {
        case Piece::Form::Source:
          put(Kind::Source, false, piece.span, {});
          break;
        case Piece::Form::Inserted:
          put(Kind::Inserted, piece.segment->has_origin, piece.segment->span, piece.segment->text());
          break;
        case Piece::Form::OwnText:
          put(Kind::Inserted, true, piece.span, source_.substr(piece.span.start, piece.span.length()));
          break;
      }
    }
    for (; next_tail < tails.size() && tails[next_tail].item == i; ++next_tail) {
      Segment* segment = tails[next_tail].segment;
      link_after(at, segment);
      add_origin(segment);
      at = segment;
    }
  }
}

// Adds the pending items' texts to `out`, or only their length to `length`
// when `out` is null; false when a source piece is off character boundaries.
bool SegmentList::append_pending(std::string* out, std::size_t& length) const {
  const Pending& pending = *pending_;
  const std::vector<ReorderItem>& items = *pending.items;
  const auto add = [&](std::string_view text) {
    length += text.size();
    if (out) out->append(text);
  };
  const auto add_source_bytes = [&](Span span) {
    if (!out) {
      if (span.start <= span.end) length += span.length();
      return true;
    }
    if (!on_boundaries(span) || span.end > source_.size()) return false;
    add(source_.substr(span.start, span.length()));
    return true;
  };
  const std::vector<Pending::Tail> tails = tails_by_item(pending);
  std::size_t next_tail = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    add(kSeparators[pending.separators[i]]);
    const std::uint32_t begin = pending.first_piece[i];
    const std::uint32_t end = pending.first_piece[i + 1];
    if (pending.plain[i] && !add_source_bytes(items[i].span)) return false;
    for (std::uint32_t k = begin; k < end; ++k) {
      const Piece& piece = pending.pieces[k];
      switch (piece.form) {
        case Piece::Form::Source:
          if (!add_source_bytes(piece.span)) return false;
          break;
        case Piece::Form::Inserted:
          add(piece.segment->text());
          break;
        case Piece::Form::OwnText:
          add(source_.substr(piece.span.start, piece.span.length()));
          break;
      }
    }
    for (; next_tail < tails.size() && tails[next_tail].item == i; ++next_tail) add(tails[next_tail].segment->text());
  }
  return true;
}

// Tables and arrays of tables get an empty line in front of them; other items
// each go on a new line unless a space or comma already sits between them.
// None when an edge piece is off character boundaries.
std::optional<std::uint8_t> SegmentList::separator(std::span<const Piece> previous, std::span<const Piece> item,
                                                   lexer::SyntaxKind kind) const {
  const EdgeChar before = last_char(previous);
  const EdgeChar after = first_char(item);
  if (!before.readable || !after.readable) return std::nullopt;
  if ((kind == lexer::SyntaxKind::TABLE || kind == lexer::SyntaxKind::ARRAY_OF_TABLE) &&
      after.value && !platform::is_white_space(*after.value)) {
    return static_cast<std::uint8_t>(before.value == U'\n' ? 1 : 2);
  }
  if (!before.value || platform::is_white_space(*before.value) || *before.value == U',') {
    return std::uint8_t{0};
  }
  if (!after.value || platform::is_white_space(*after.value)) return std::uint8_t{0};
  return std::uint8_t{1};
}

std::string_view SegmentList::text_of(const Piece& piece) const {
  return piece.form == Piece::Form::Inserted ? piece.segment->text()
                                             : source_.substr(piece.span.start, piece.span.length());
}

SegmentList::EdgeChar SegmentList::first_char(std::span<const Piece> pieces) const {
  for (const Piece& piece : pieces) {
    const std::string_view text = text_of(piece);
    if (text.empty()) continue;
    if (piece.form == Piece::Form::Source && !on_boundaries(piece.span)) return {false, std::nullopt};
    return {true, platform::decode_utf8(text, 0).code_point};
  }
  return {};
}

SegmentList::EdgeChar SegmentList::last_char(std::span<const Piece> pieces) const {
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    const std::string_view text = text_of(*piece);
    if (text.empty()) continue;
    if (piece->form == Piece::Form::Source && !on_boundaries(piece->span)) return {false, std::nullopt};
    std::size_t start = text.size() - 1;
    while (start > 0 && platform::is_utf8_continuation(static_cast<unsigned char>(text[start]))) {
      --start;
    }
    return {true, platform::decode_utf8(text, start).code_point};
  }
  return {};
}

std::optional<std::string> SegmentList::join() const {
  // The exact length first, so that a text a little longer than the source
  // is not copied into a buffer twice its size.
  std::size_t length = 0;
  for (const Segment* piece = head_->next; piece != tail_; piece = piece->next) {
    if (piece->kind == Kind::Source && piece->span.start <= piece->span.end) length += piece->span.length();
    if (piece->kind == Kind::Inserted) length += piece->text_length;
    if (piece->kind == Kind::Marker && pending_ && piece == pending_->marker) append_pending(nullptr, length);
  }
  std::string out;
  out.reserve(length);
  for (const Segment* piece = head_->next; piece != tail_; piece = piece->next) {
    switch (piece->kind) {
      case Kind::Source:
        if (!on_boundaries(piece->span) || piece->span.end > source_.size()) return std::nullopt;
        out.append(source_.substr(piece->span.start, piece->span.length()));
        break;
      case Kind::Inserted:
        out.append(piece->text());
        break;
      case Kind::Marker:
        if (pending_ && piece == pending_->marker) {
          if (!append_pending(&out, length)) return std::nullopt;
          break;
        }
        platform::internal_failure(
            "internal error: entered unreachable code: all replacement markers are consumed");
      case Kind::Sentinel:
        break;
    }
  }
  return out;
}

}  // namespace varno::editor
