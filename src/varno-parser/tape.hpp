#pragma once
// The syntax tape holds a TOML text's syntax tree flattened into one array:
// an entry per node and per token, laid out in pre-order. An element is named
// by its (tape, entry index) pair; entries never point at each other.
//
// Readers count on the following properties of every tape built by `parse`
// and do not check them:
// 1. Entry 0 is the ROOT and covers all of the text; its depth is 0 and its
//    subtree end equals the entry count. For an empty text the tape holds just
//    this entry.
// 2. Entries are in pre-order: each node's descendants come right after it,
//    with siblings in text order; a child's depth is one more than its
//    parent's.
// 3. The token entries, read in order, cover the source with no gap or overlap.
// 4. A node's span runs from its first token's start to its last token's end.
//    A node holding no token has an empty span placed where the preceding
//    token ends. So each entry ends where the entry after its subtree starts
//    (or at the end of the text), and only its start is stored.
// 5. WHITESPACE never opens or closes a node other than the root. Leading
//    spaces go to the parent of the outermost node that begins right after
//    them; trailing spaces go to the deepest node that has not been closed
//    when the following token or node starts.
// 6. LINE_BREAK and COMMENT tokens lie where the grammar puts them.
// 7. Every lexer token lies in the tape once, in source order, except that "[["
//    and "]]" of an array-of-tables header are joined into one token, a FLOAT
//    used as a dotted key is cut into three pieces, and tokens used as keys may
//    take the kind BARE_KEY.
//
// Storage: entries are kept packed into 64 bits each (a tape holds one entry
// for every two or three bytes of text, so its size sets the parse's peak
// memory). The start, the kind and the flag and depth each sit where one load
// reads them, so a reader asks the tape for the one field it needs. A token's
// subtree end is its index + 1; a node keeps the size of its subtree, and the
// few subtrees too large for that field keep their end in a sorted table on
// the side, searched only for them.

#include <atomic>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/growable_array.hpp"
#include "platform/internal_error.hpp"
#include "varno-lexer/syntax_kind.hpp"
#include "varno-text/line_index.hpp"
#include "varno-text/span.hpp"

namespace varno::parser {

using lexer::SyntaxKind;

enum class ElementFlag : std::uint8_t {
  Node = 0,
  Token = 1,
  // A BASIC_STRING or MULTI_LINE_BASIC_STRING token whose text holds a
  // backslash: its value must be decoded.
  EscapedToken = 2,
};

struct TapeEntry {
  std::uint32_t start = 0;        // byte offset of the first byte
  std::uint32_t subtree_end = 0;  // one past the last descendant; index + 1 for a token
  SyntaxKind kind = SyntaxKind::TOMBSTONE;
  ElementFlag flag = ElementFlag::Node;
  std::uint16_t depth = 0;  // the nodes above it: 0 for the root

  bool is_token() const { return flag != ElementFlag::Node; }
};
static_assert(sizeof(TapeEntry) == 12, "an entry as readers see it; the tape keeps it packed");

// A tape entry as kept in memory: start (32 bits), kind (a byte), flag (2),
// depth (11) and subtree size (11; 0 when it is kept on the side).
struct PackedEntry {
  std::uint64_t bits = 0;

  static constexpr unsigned kKindShift = 32;
  static constexpr unsigned kFlagShift = 40;
  static constexpr unsigned kDepthShift = 42;
  static constexpr unsigned kSizeShift = 53;
  static constexpr std::uint32_t kDeepest = (1u << 11) - 1;
  static constexpr std::uint32_t kLargestSize = (1u << 11) - 1;

  // A subtree of the entry alone.
  static PackedEntry make(std::uint32_t start, SyntaxKind kind, ElementFlag flag, std::uint32_t depth) {
    return make_at(start, kind, flag, depth_bits(depth));
  }
  // `make` with the depth given as depth_bits gives it, which a writer that
  // keeps it so saves shifting for every entry.
  static PackedEntry make_at(std::uint32_t start, SyntaxKind kind, ElementFlag flag, std::uint64_t depth) {
    return {std::uint64_t{start} | std::uint64_t{static_cast<std::uint8_t>(kind)} << kKindShift |
            std::uint64_t{static_cast<std::uint8_t>(flag)} << kFlagShift | depth};
  }
  // A depth in its place in the entry, with the size of an entry alone.
  static constexpr std::uint64_t depth_bits(std::uint32_t depth) {
    return std::uint64_t{depth} << kDepthShift | std::uint64_t{1} << kSizeShift;
  }
  // One level deeper, in that form.
  static constexpr std::uint64_t kDepthStep = std::uint64_t{1} << kDepthShift;
  // For a node written as TOMBSTONE (kind 0). Set with a word-wide OR rather
  // than a byte store: a store through a char pointer may alias anything, and
  // would make the writer load its own fields again.
  void give_kind(SyntaxKind kind) { bits |= std::uint64_t{static_cast<std::uint8_t>(kind)} << kKindShift; }
  // From a subtree of the entry alone to one of `size` entries (at most
  // kLargestSize), or to one whose size is kept on the side.
  void grow_to(std::uint32_t size) { bits += std::uint64_t{size - 1} << kSizeShift; }
  void keep_size_aside() { bits &= (std::uint64_t{1} << kSizeShift) - 1; }

  // The fields, each read with one load where it can be: the start is the low
  // half, the kind a byte, and the flag the low bits of the byte after it.
  std::uint32_t start() const { return static_cast<std::uint32_t>(bits); }
  SyntaxKind kind() const { return static_cast<SyntaxKind>(byte(kKindShift)); }
  ElementFlag flag() const { return static_cast<ElementFlag>(byte(kFlagShift) & 0x3); }
  bool is_token() const { return (byte(kFlagShift) & 0x3) != 0; }
  std::uint16_t depth() const { return static_cast<std::uint16_t>((bits >> kDepthShift) & kDeepest); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(bits >> kSizeShift); }

 private:
  static constexpr std::size_t byte_at(unsigned shift) {
    return std::endian::native == std::endian::little ? shift / 8 : 7 - shift / 8;
  }
  unsigned char byte(unsigned shift) const { return reinterpret_cast<const unsigned char*>(&bits)[byte_at(shift)]; }
};
static_assert(lexer::kSyntaxKindCount <= 256, "a kind takes a byte of a packed entry");
static_assert(static_cast<int>(SyntaxKind::TOMBSTONE) == 0, "a node's kind is set by OR over TOMBSTONE");
static_assert(PackedEntry::kKindShift % 8 == 0 && PackedEntry::kFlagShift % 8 == 0,
              "kind and flag start bytes of a packed entry");

// The end of a subtree too large for its packed entry.
struct LongSubtree {
  std::uint32_t index = 0;
  std::uint32_t subtree_end = 0;
};

class SyntaxTape;

// One entry seen as a node or a token.
struct SyntaxElement {
  const SyntaxTape* tape = nullptr;
  std::uint32_t index = 0;
  bool is_token = false;

  TapeEntry entry() const;
  SyntaxKind kind() const { return entry().kind; }
  text::Span span() const;
  std::string_view text() const;  // its source text

  friend bool operator==(const SyntaxElement&, const SyntaxElement&) = default;
};

// Writes the element's source text.
std::ostream& operator<<(std::ostream& out, const SyntaxElement& element);

// The children of a node, visited by jumping from child to child through their
// subtree ends; grandchildren are never visited.
class ChildRange {
 public:
  class Iterator {
   public:
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const SyntaxTape* tape, std::uint32_t index) : tape_(tape), index_(index) {}
    std::uint32_t operator*() const { return index_; }
    Iterator& operator++();
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const SyntaxTape* tape_ = nullptr;
    std::uint32_t index_ = 0;
  };

  Iterator begin() const { return {tape_, first_}; }
  Iterator end() const { return {tape_, end_}; }
  bool empty() const { return first_ == end_; }

 private:
  // Made by the tape alone, over a node's children: the walk reads entries
  // without checking them against the tape's size.
  friend class SyntaxTape;
  ChildRange(const SyntaxTape* tape, std::uint32_t first, std::uint32_t end)
      : tape_(tape), first_(first), end_(end) {}

  const SyntaxTape* tape_;
  std::uint32_t first_;
  std::uint32_t end_;
};

// Every entry of a tape by index, like a span: an index is not checked against
// the tape's size. Entries are unpacked on reading, so they come by value.
class TapeEntries {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TapeEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TapeEntry;

    Iterator() = default;
    Iterator(const SyntaxTape* tape, std::uint32_t index) : tape_(tape), index_(index) {}
    TapeEntry operator*() const;
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const SyntaxTape* tape_ = nullptr;
    std::uint32_t index_ = 0;
  };

  explicit TapeEntries(const SyntaxTape* tape) : tape_(tape) {}
  TapeEntry operator[](std::uint32_t index) const;
  std::size_t size() const;
  Iterator begin() const { return {tape_, 0}; }
  Iterator end() const { return {tape_, static_cast<std::uint32_t>(size())}; }

 private:
  const SyntaxTape* tape_;
};

// A value kept with the tape and built from it on first use, at most once even
// when several threads ask together (a builder that loses the race drops its
// value): the syntax views' header index, the parent links. It lives and dies
// with the tape and costs nothing until it is asked for.
class OnceSlot {
 public:
  OnceSlot() = default;
  OnceSlot(const OnceSlot&) = delete;
  OnceSlot& operator=(const OnceSlot&) = delete;
  // Only while the tape is not shared yet.
  OnceSlot(OnceSlot&& other) noexcept : held_(other.held_.exchange(nullptr)) {}
  ~OnceSlot() { delete held_.load(); }

  template <class Value, class Build>
  const Value& get_or_build(Build&& build) const {
    Held* held = held_.load(std::memory_order_acquire);
    if (held == nullptr) {
      auto made = std::make_unique<Held>(Held{std::make_shared<const Value>(build()), &typeid(Value)});
      Held* present = nullptr;
      if (held_.compare_exchange_strong(present, made.get(), std::memory_order_acq_rel)) {
        held = made.release();
      } else {
        held = present;
      }
    }
    if (*held->type != typeid(Value)) platform::internal_failure("tape slot read as another type");
    return *static_cast<const Value*>(held->value.get());
  }
  // Lets go of the value, which the next get_or_build builds again. Only
  // while no other thread reads the slot and nothing refers to the value.
  void reset() const { delete held_.exchange(nullptr, std::memory_order_acq_rel); }

 private:
  struct Held {
    std::shared_ptr<const void> value;
    const std::type_info* type = nullptr;
  };
  mutable std::atomic<Held*> held_{nullptr};
};

class SyntaxTape {
 public:
  // `long_subtrees` holds the ends of the subtrees whose size does not fit
  // their entry, sorted by index.
  SyntaxTape(text::LineIndex line_index, platform::GrowableArray<PackedEntry> entries,
             std::vector<LongSubtree> long_subtrees);

  // The source text, which must outlive the tape, and its line index.
  const text::LineIndex& line_index() const { return line_index_; }
  std::string_view source() const { return line_index_.text(); }

  TapeEntries entries() const { return TapeEntries(this); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
  // The memory the entries take.
  std::size_t entry_bytes() const {
    return entries_.size() * sizeof(PackedEntry) + long_subtrees_.size() * sizeof(LongSubtree);
  }

  // An index outside the tape is an internal failure.
  [[gnu::always_inline]] TapeEntry entry(std::uint32_t index) const {
    const PackedEntry& packed = packed_entry(index);
    return TapeEntry{packed.start(), subtree_end_of(index, packed), packed.kind(), packed.flag(), packed.depth()};
  }
  // One field of an entry, for readers that need no other.
  SyntaxKind kind(std::uint32_t index) const { return packed_entry(index).kind(); }
  bool is_token(std::uint32_t index) const { return packed_entry(index).is_token(); }
  std::uint32_t start(std::uint32_t index) const { return packed_entry(index).start(); }
  std::uint16_t depth(std::uint32_t index) const { return packed_entry(index).depth(); }
  std::uint32_t subtree_end(std::uint32_t index) const { return subtree_end_of(index, packed_entry(index)); }
  SyntaxElement element(std::uint32_t index) const {
    return {this, index, is_token(index)};
  }
  // The packed entries from `from` to `to`, checked against the tape once:
  // for a reader that walks a node's entries itself and reads several
  // fields of each.
  std::span<const PackedEntry> packed_entries(std::uint32_t from, std::uint32_t to) const {
    if (from > to || to > entries_.size()) [[unlikely]] index_out_of_bounds();
    return {entries_.data() + from, to - from};
  }

  // The first entry from `from` on for which `stop(kind, flag)` holds, or
  // size(): a scan that keeps the tape's fields in registers, for readers
  // that pass over most entries.
  template <class Stop>
  std::uint32_t next_where(std::uint32_t from, Stop stop) const {
    const PackedEntry* const first = entries_.data();
    const PackedEntry* const last = first + entries_.size();
    for (const PackedEntry* at = from < entries_.size() ? first + from : last; at != last; ++at) {
      if (stop(at->kind(), at->flag())) return static_cast<std::uint32_t>(at - first);
    }
    return size();
  }

  // As next_where, with `stop(entry)` reading the packed entry whole: a test
  // that needs an entry's depth or subtree size besides its kind and flag.
  // A size of 0 stands for a subtree whose end is kept on the side.
  template <class Stop>
  std::uint32_t next_packed_where(std::uint32_t from, Stop stop) const {
    const PackedEntry* const first = entries_.data();
    const PackedEntry* const last = first + entries_.size();
    for (const PackedEntry* at = from < entries_.size() ? first + from : last; at != last; ++at) {
      if (stop(*at)) return static_cast<std::uint32_t>(at - first);
    }
    return size();
  }

  // Where the entry's text ends: where the entry after its subtree starts.
  std::uint32_t end(std::uint32_t index) const {
    const std::uint32_t after = subtree_end(index);
    return after < entries_.size() ? entries_[after].start() : static_cast<std::uint32_t>(source().size());
  }
  text::Span span(std::uint32_t index) const { return {start(index), end(index)}; }

  // The source text of an entry, bytes [start, end).
  std::string_view source_text(std::uint32_t index) const;
  // Appends that same text to `out`.
  void write_source_text(std::uint32_t index, std::string& out) const;

  // Navigation. Only `parent` and `prev_sibling` may need more than the
  // entries: a parent far back is found through a table of parent links, built
  // over the whole tape on first use.
  std::optional<std::uint32_t> parent(std::uint32_t index) const;
  std::optional<std::uint32_t> first_child(std::uint32_t index) const;
  std::optional<std::uint32_t> next_sibling(std::uint32_t index) const;
  ChildRange children(std::uint32_t index) const;

  // None for a first child and for the root.
  std::optional<SyntaxElement> prev_sibling(std::uint32_t index) const;
  // The last token among a node's descendants; none when it holds no token (and
  // for a token).
  std::optional<SyntaxElement> last_token(std::uint32_t index) const;

  const OnceSlot& header_index() const { return header_index_; }

 private:
  [[gnu::always_inline]] const PackedEntry& packed_entry(std::uint32_t index) const {
    if (index >= entries_.size()) [[unlikely]] index_out_of_bounds();
    return entries_[index];
  }
  [[gnu::always_inline]] std::uint32_t subtree_end_of(std::uint32_t index, const PackedEntry& packed) const {
    const std::uint32_t size = packed.size();
    if (size == 0) [[unlikely]] return long_subtree_end(index);
    return index + size;
  }
  // A search by halving, inlined: a call on this path, rare as it is, would
  // make each reader keep its values in registers that the call preserves,
  // and save and restore them on every call of the reader. The builder keeps
  // every subtree too large for its entry, so the search finds it; the end of
  // the tape stands in for a miss.
  [[gnu::always_inline]] std::uint32_t long_subtree_end(std::uint32_t index) const noexcept {
    const LongSubtree* base = long_subtrees_.data();
    std::size_t count = long_subtrees_.size();
    if (count == 0) [[unlikely]] return size();
    while (count > 1) {
      const std::size_t half = count / 2;
      if (base[half].index <= index) base += half;
      count -= half;
    }
    return base->index == index ? base->subtree_end : size();
  }
  // Reads for an index known to lie in the tape: the walks of TapeEntries and
  // ChildRange, whose bounds come from the tape itself.
  friend class TapeEntries;
  friend class ChildRange::Iterator;
  [[gnu::always_inline]] TapeEntry entry_within(std::uint32_t index) const {
    const PackedEntry& packed = entries_[index];
    return TapeEntry{packed.start(), subtree_end_of(index, packed), packed.kind(), packed.flag(), packed.depth()};
  }
  std::uint32_t subtree_end_within(std::uint32_t index) const { return subtree_end_of(index, entries_[index]); }

  // The failures of the checks above, kept out of line: every reader of the
  // tape inlines the checks.
  [[noreturn, gnu::cold]] static void index_out_of_bounds();
  [[noreturn, gnu::cold]] static void entry_outside_source();

  text::LineIndex line_index_;
  platform::GrowableArray<PackedEntry> entries_;
  std::vector<LongSubtree> long_subtrees_;
  OnceSlot header_index_;
  OnceSlot parents_;  // a std::vector<std::uint32_t>: each entry's parent (0 for the root)
};

inline TapeEntry TapeEntries::operator[](std::uint32_t index) const { return tape_->entry_within(index); }
inline std::size_t TapeEntries::size() const { return tape_->size(); }
inline TapeEntry TapeEntries::Iterator::operator*() const { return tape_->entry_within(index_); }

// A child lies before its parent's subtree end, which lies in the tape.
inline ChildRange::Iterator& ChildRange::Iterator::operator++() {
  index_ = tape_->subtree_end_within(index_);
  return *this;
}

inline TapeEntry SyntaxElement::entry() const { return tape->entry(index); }

inline text::Span SyntaxElement::span() const { return tape->span(index); }

inline std::string_view SyntaxElement::text() const { return tape->source_text(index); }

inline std::string_view SyntaxTape::source_text(std::uint32_t index) const {
  const text::Span where = span(index);
  const std::string_view text = source();
  if (where.start > where.end || where.end > text.size()) [[unlikely]] entry_outside_source();
  return text.substr(where.start, where.end - where.start);
}

inline std::optional<std::uint32_t> SyntaxTape::first_child(std::uint32_t index) const {
  if (index + 1 >= subtree_end(index)) return std::nullopt;
  return index + 1;
}

// The entry after a subtree is the next sibling when it stands at the same
// depth; otherwise the parent has no further child.
inline std::optional<std::uint32_t> SyntaxTape::next_sibling(std::uint32_t index) const {
  const std::uint32_t after = subtree_end(index);
  if (after >= entries_.size() || entries_[after].depth() != depth(index)) return std::nullopt;
  return after;
}

inline ChildRange SyntaxTape::children(std::uint32_t index) const {
  const std::uint32_t after = subtree_end(index);
  return ChildRange(this, is_token(index) ? after : index + 1, after);
}

inline std::optional<SyntaxElement> SyntaxTape::last_token(std::uint32_t index) const {
  if (is_token(index)) return std::nullopt;
  for (std::uint32_t i = subtree_end(index); i > index + 1; --i) {
    if (is_token(i - 1)) return SyntaxElement{this, i - 1, true};
  }
  return std::nullopt;
}

}  // namespace varno::parser
