#pragma once
// The per-run memory of the multi-line decisions: the width decisions of
// arrays and inline tables, keyed by everything they depend on, and the
// content facts of each container node, which depend on the node alone.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mix_hash.hpp"
#include "varno-parser/tape.hpp"

namespace varno::format {

// What a width decision depends on besides the column: the node and the layout
// state. A decision is monotone in the column (a node too wide from one column
// is too wide from every later one), so the cache keeps, per key, the first
// column from which the node takes several lines, and each decision compares
// the current column with it. Equal keys give equal answers, so the cache never
// changes a layout; it only saves laying out nested arrays and inline tables
// again and again when they are tried at different columns.
struct MultiLineKey {
  std::uint32_t start = 0;  // the node's byte range in its source
  std::uint32_t end = 0;
  bool is_array = false;    // else an inline table
  std::uint8_t indent_depth = 0;
  bool skip_next_indent = false;
  bool measure_mode = false;
  bool directive_content = false;

  friend bool operator==(const MultiLineKey&, const MultiLineKey&) = default;
};

// A seed drawn once per process, which the hashes mix with every key so that
// crafted offsets cannot pile the keys into one bucket.
std::uint64_t process_seed();

struct MultiLineKeyHash {
  std::size_t operator()(const MultiLineKey& key, std::uint64_t seed) const {
    const std::uint64_t flags = std::uint64_t{key.indent_depth} | std::uint64_t{key.is_array} << 8 |
                                std::uint64_t{key.skip_next_indent} << 9 | std::uint64_t{key.measure_mode} << 10 |
                                std::uint64_t{key.directive_content} << 11;
    return static_cast<std::size_t>(platform::mix_hash(platform::mix_hash(seed ^ (std::uint64_t{key.start} << 32 | key.end)) ^ flags));
  }
};
struct EntryIndexHash {
  std::size_t operator()(std::uint32_t index, std::uint64_t seed) const {
    return static_cast<std::size_t>(platform::mix_hash(seed ^ index));
  }
};

// An open-addressed table of values by key. Emptying it only moves to a new
// generation, so clearing a large table costs nothing, and storing takes no
// allocation once the table has grown.
template <class Key, class Value, class Hash>
class FlatTable {
 public:
  std::optional<Value> find(const Key& key) const {
    if (size_ == 0) return std::nullopt;
    const Slot& slot = slots_[slot_for(key)];
    if (slot.generation != generation_) return std::nullopt;
    return slot.value;
  }
  void store(const Key& key, const Value& value) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    Slot& slot = slots_[slot_for(key)];
    if (slot.generation != generation_) ++size_;
    slot = {key, value, generation_};
  }
  std::size_t size() const { return size_; }
  void clear() {
    size_ = 0;
    if (++generation_ != 0) return;
    // After four billion clears the generations start again from free slots.
    for (Slot& slot : slots_) slot.generation = 0;
    generation_ = 1;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    std::uint32_t generation = 0;  // the slot is taken when it equals the table's
  };
  // The slot that holds `key`, or the free one where it belongs.
  std::size_t slot_for(const Key& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Hash{}(key, seed_) & mask;
    while (slots_[at].generation == generation_ && !(slots_[at].key == key)) at = (at + 1) & mask;
    return at;
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    const std::uint32_t live = generation_;
    generation_ = 1;
    size_ = 0;
    for (const Slot& slot : old) {
      if (slot.generation == live) store(slot.key, slot.value);
    }
  }

  std::uint64_t seed_ = process_seed();
  std::vector<Slot> slots_;  // a power of two in size, at most half taken
  std::size_t size_ = 0;
  std::uint32_t generation_ = 1;
};

// The first column from which a node takes several lines.
using MultiLineThreshold = std::uint32_t;
inline constexpr MultiLineThreshold kNeverMultiLine = 0xFFFFFFFFu;

using DecisionCache = FlatTable<MultiLineKey, MultiLineThreshold, MultiLineKeyHash>;

// The shape of one array or inline table that forces the multi-line form
// whatever the width.
struct ContainerFacts {
  bool last_comma = false;      // its last element is followed by a comma
  bool comment_inside = false;  // a comment stands between its brackets or braces, at any depth
  bool forces = false;          // a value inside can only be written on several lines
  bool any_comment = false;     // a comment anywhere in the node: inside, above or after it
  bool holds_containers = false;  // an element's value is an array or an inline table

  // Widths in grapheme clusters, known only when a line width is set.
  // The one-line form with every nested array and inline table on one line too.
  std::uint64_t one_line_width = 0;
  // At most the width of any form: its brackets and values, each of which
  // starts a cluster of its own.
  std::uint64_t min_width = 0;
  // The one-line form of a piece that fits the line width is `one_line_width`
  // wide: nothing inside is forced onto several lines, no key starts with a
  // mark that joins the character before it, and no empty node inside counts
  // bracket spaces that it does not write.
  bool plain = true;
};

// The facts of the container nodes of one tape, by entry index, filled as they
// are asked for. Facts of another tape replace them all.
class ContainerFactsMemo {
 public:
  std::optional<ContainerFacts> find(const parser::SyntaxTape& tape, std::uint32_t index) const {
    if (tape_ != &tape) return std::nullopt;
    return facts_.find(index);
  }
  void store(const parser::SyntaxTape& tape, std::uint32_t index, const ContainerFacts& facts) {
    if (tape_ != &tape) {
      tape_ = &tape;
      facts_.clear();
    }
    facts_.store(index, facts);
  }
  std::size_t size() const { return facts_.size(); }
  void clear() { facts_.clear(); }

 private:
  const parser::SyntaxTape* tape_ = nullptr;
  FlatTable<std::uint32_t, ContainerFacts, EntryIndexHash> facts_;
};

}  // namespace varno::format
