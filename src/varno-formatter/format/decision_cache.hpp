#pragma once
// The per-run memory of the multi-line decisions: the width decisions of
// arrays and inline tables, keyed by everything they depend on, and the
// content facts of each container node, which depend on the node alone.

#include <cstdint>
#include <random>
#include <unordered_map>

#include "varno-parser/tape.hpp"

namespace varno::format {

// What a width decision depends on. Equal keys give equal answers, so the
// cache never changes a layout; it spares the repeated trial layouts of
// nested arrays and inline tables.
struct MultiLineKey {
  std::uint32_t start = 0;  // the node's byte range in its source
  std::uint32_t end = 0;
  std::uint64_t column = 0;  // the output's current column at the decision
  bool is_array = false;     // else an inline table
  std::uint8_t indent_depth = 0;
  bool skip_next_indent = false;
  bool measure_mode = false;
  bool directive_content = false;

  friend bool operator==(const MultiLineKey&, const MultiLineKey&) = default;
};

// Mixes the key with a seed drawn once per process, so that crafted offsets
// cannot pile the keys into one bucket.
struct MultiLineKeyHash {
  std::size_t operator()(const MultiLineKey& key) const;
};

using DecisionCache = std::unordered_map<MultiLineKey, bool, MultiLineKeyHash>;

// The shape of one array or inline table that forces the multi-line form
// whatever the width.
struct ContainerFacts {
  bool last_comma = false;      // its last element is followed by a comma
  bool comment_inside = false;  // a comment stands between its brackets or braces, at any depth
  bool forces = false;          // a value inside can only be written on several lines
  bool any_comment = false;     // a comment anywhere in the node: inside, above or after it
};

// The facts of the container nodes of one tape, by entry index, filled as they
// are asked for. Facts of another tape replace them all.
class ContainerFactsMemo {
 public:
  const ContainerFacts* find(const parser::SyntaxTape& tape, std::uint32_t index) const;
  void store(const parser::SyntaxTape& tape, std::uint32_t index, const ContainerFacts& facts);

 private:
  const parser::SyntaxTape* tape_ = nullptr;
  std::unordered_map<std::uint32_t, ContainerFacts> facts_;
};

}  // namespace varno::format
