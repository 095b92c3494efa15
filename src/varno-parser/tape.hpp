#pragma once
// The syntax tape holds a TOML text's syntax tree flattened into one array:
// an entry per node and per token, laid out in pre-order. An element is named
// by its (tape, entry index) pair; entries never point at each other.
//
// Readers count on the following properties of every tape built by `parse`
// and do not check them:
// 1. Entry 0 is the ROOT and covers all of the text; its parent and previous
//    sibling are -1 and its subtree end equals the entry count. For an empty
//    text the tape holds just this entry.
// 2. Entries are in pre-order: each node's descendants come right after it,
//    with siblings in text order; a parent's index is smaller than its
//    child's, and the child sits in [parent + 1, parent's subtree end).
// 3. Following `prev_sibling` backwards and subtree ends forwards visits the
//    same siblings.
// 4. The token entries, read in order, cover the source with no gap or overlap.
// 5. A node's span runs from its first token's start to its last token's end.
//    A node holding no token has an empty span placed where the preceding
//    token ends.
// 6. WHITESPACE never opens or closes a node other than the root. Leading
//    spaces go to the parent of the outermost node that begins right after
//    them; trailing spaces go to the deepest node that has not been closed
//    when the following token or node starts.
// 7. LINE_BREAK and COMMENT tokens lie where the grammar puts them.
// 8. Every lexer token lies in the tape once, in source order, except that "[["
//    and "]]" of an array-of-tables header are joined into one token, a FLOAT
//    used as a dotted key is cut into three pieces, and tokens used as keys may
//    take the kind BARE_KEY.
// 9. `token_entries` lists every token entry, ascending.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/internal_error.hpp"
#include "varno-lexer/syntax_kind.hpp"
#include "varno-text/line_index.hpp"
#include "varno-text/span.hpp"

namespace varno::parser {

using lexer::SyntaxKind;

enum class ElementFlag : std::uint16_t {
  Node = 0,
  Token = 1,
  // A BASIC_STRING or MULTI_LINE_BASIC_STRING token whose text holds a
  // backslash: its value must be decoded.
  EscapedToken = 2,
};

struct TapeEntry {
  std::uint32_t start = 0;        // byte offset of the first byte
  std::uint32_t end = 0;          // byte offset one past the last byte
  std::int32_t parent = -1;       // index of the enclosing node; the root has -1
  std::uint32_t subtree_end = 0;  // one past the last descendant; index + 1 for a token
  std::int32_t prev_sibling = -1; // sibling just before this one; -1 when there is none
  SyntaxKind kind = SyntaxKind::TOMBSTONE;
  ElementFlag flag = ElementFlag::Node;

  bool is_token() const { return flag != ElementFlag::Node; }
  text::Span span() const { return {start, end}; }
};
static_assert(sizeof(TapeEntry) == 24, "one tape entry per token and node: keep it small");

class SyntaxTape;

// One entry seen as a node or a token.
struct SyntaxElement {
  const SyntaxTape* tape = nullptr;
  std::uint32_t index = 0;
  bool is_token = false;

  const TapeEntry& entry() const;
  SyntaxKind kind() const { return entry().kind; }
  text::Span span() const { return entry().span(); }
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
    Iterator(const TapeEntry* entries, std::uint32_t index) : entries_(entries), index_(index) {}
    std::uint32_t operator*() const { return index_; }
    Iterator& operator++() {
      index_ = entries_[index_].subtree_end;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    const TapeEntry* entries_ = nullptr;
    std::uint32_t index_ = 0;
  };

  ChildRange(const TapeEntry* entries, std::uint32_t first, std::uint32_t end)
      : entries_(entries), first_(first), end_(end) {}
  Iterator begin() const { return {entries_, first_}; }
  Iterator end() const { return {entries_, end_}; }
  bool empty() const { return first_ == end_; }

 private:
  const TapeEntry* entries_;
  std::uint32_t first_;
  std::uint32_t end_;
};

// Keeps the tape's header index. The syntax views build that index on its first
// lookup, at most once even when several threads ask together; the tape only
// holds it, so that it lives and dies with the tape.
class HeaderIndexSlot {
 public:
  HeaderIndexSlot() : state_(std::make_unique<State>()) {}

  template <class Index, class Build>
  const Index& get_or_build(Build&& build) const {
    std::call_once(state_->once, [&] {
      state_->value = std::make_shared<const Index>(build());
      state_->type = &typeid(Index);
    });
    if (*state_->type != typeid(Index)) {
      platform::internal_failure("header index slot read as another type");
    }
    return *static_cast<const Index*>(state_->value.get());
  }

 private:
  struct State {
    std::once_flag once;
    std::shared_ptr<const void> value;
    const std::type_info* type = nullptr;
  };
  std::unique_ptr<State> state_;  // behind a pointer: a once-flag cannot move
};

class SyntaxTape {
 public:
  SyntaxTape(text::LineIndex line_index, std::vector<TapeEntry> entries,
             std::vector<std::uint32_t> token_entries);

  // The source text, which must outlive the tape, and its line index.
  const text::LineIndex& line_index() const { return line_index_; }
  std::string_view source() const { return line_index_.text(); }

  std::span<const TapeEntry> entries() const { return entries_; }
  std::span<const std::uint32_t> token_entries() const { return token_entries_; }
  std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }

  // An index outside the tape is an internal failure.
  const TapeEntry& entry(std::uint32_t index) const {
    if (index >= entries_.size()) [[unlikely]] index_out_of_bounds();
    return entries_[index];
  }
  SyntaxKind kind(std::uint32_t index) const { return entry(index).kind; }
  SyntaxElement element(std::uint32_t index) const {
    return {this, index, entry(index).is_token()};
  }

  // The source text of an entry, bytes [start, end).
  std::string_view source_text(std::uint32_t index) const;
  // Appends that same text to `out`.
  void write_source_text(std::uint32_t index, std::string& out) const;

  // Navigation over the parent, subtree-end and previous-sibling links.
  std::optional<std::uint32_t> parent(std::uint32_t index) const;
  std::optional<std::uint32_t> first_child(std::uint32_t index) const;
  std::optional<std::uint32_t> next_sibling(std::uint32_t index) const;
  ChildRange children(std::uint32_t index) const;

  // None for a first child and for the root.
  std::optional<SyntaxElement> prev_sibling(std::uint32_t index) const;
  // The last token among a node's descendants; none when it holds no token (and
  // for a token).
  std::optional<SyntaxElement> last_token(std::uint32_t index) const;

  const HeaderIndexSlot& header_index() const { return header_index_; }

 private:
  // The failures of the checks above, kept out of line: every reader of the
  // tape inlines the checks.
  [[noreturn, gnu::cold]] static void index_out_of_bounds();
  [[noreturn, gnu::cold]] static void entry_outside_source();

  text::LineIndex line_index_;
  std::vector<TapeEntry> entries_;
  std::vector<std::uint32_t> token_entries_;
  HeaderIndexSlot header_index_;
};

inline const TapeEntry& SyntaxElement::entry() const { return tape->entry(index); }

inline std::string_view SyntaxElement::text() const { return tape->source_text(index); }

inline std::string_view SyntaxTape::source_text(std::uint32_t index) const {
  const TapeEntry& e = entry(index);
  const std::string_view text = source();
  if (e.start > e.end || e.end > text.size()) [[unlikely]] entry_outside_source();
  return text.substr(e.start, e.end - e.start);
}

inline std::optional<std::uint32_t> SyntaxTape::parent(std::uint32_t index) const {
  const std::int32_t parent = entry(index).parent;
  if (parent < 0) return std::nullopt;
  return static_cast<std::uint32_t>(parent);
}

inline std::optional<std::uint32_t> SyntaxTape::first_child(std::uint32_t index) const {
  if (index + 1 >= entry(index).subtree_end) return std::nullopt;
  return index + 1;
}

inline std::optional<std::uint32_t> SyntaxTape::next_sibling(std::uint32_t index) const {
  const TapeEntry& e = entry(index);
  if (e.parent < 0) return std::nullopt;
  if (e.subtree_end >= entries_[static_cast<std::uint32_t>(e.parent)].subtree_end) return std::nullopt;
  return e.subtree_end;
}

inline ChildRange SyntaxTape::children(std::uint32_t index) const {
  const TapeEntry& e = entry(index);
  const std::uint32_t first = e.is_token() ? e.subtree_end : index + 1;
  return ChildRange(entries_.data(), first, e.subtree_end);
}

inline std::optional<SyntaxElement> SyntaxTape::prev_sibling(std::uint32_t index) const {
  const std::int32_t previous = entry(index).prev_sibling;
  if (previous < 0) return std::nullopt;
  return element(static_cast<std::uint32_t>(previous));
}

inline std::optional<SyntaxElement> SyntaxTape::last_token(std::uint32_t index) const {
  const TapeEntry& node = entry(index);
  if (node.is_token()) return std::nullopt;
  for (std::uint32_t i = node.subtree_end; i > index + 1; --i) {
    if (entries_[i - 1].is_token()) return SyntaxElement{this, i - 1, true};
  }
  return std::nullopt;
}

}  // namespace varno::parser
