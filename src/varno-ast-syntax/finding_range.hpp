#pragma once
// The range a finding about a node shows. A node of the tape also holds what
// the grammar hangs on it: the line break and comment lines above a key-value,
// header or array element, the comment after a value, the line breaks that end
// a body. A finding points at the thing itself, so an editor jumps to the key,
// the "[" of a header or the value, never to a comment line above it.
//
// Every producer of findings placed on a node takes its range from here: the
// document tree for the ranges its errors carry, the linter's rules, and the
// validator through the tree's ranges.

#include <cstdint>
#include <optional>

#include "varno-parser/tape.hpp"
#include "varno-text/span.hpp"

namespace varno::ast {

using parser::SyntaxTape;

// Whether the comment written after a value on its line belongs to the range.
enum class TrailingComment : bool { Excluded, Included };

// Starts at the earliest child that is neither trivia (spaces, line breaks)
// nor a comment or comment group, and ends where the latest child other than
// spaces and line breaks ends. With the trailing comment excluded, a comment ending the node is
// left out too, and so is one ending its last child when that child is a
// value (the value of a key-value). So a key-value runs from its first key to
// the end of its value, a header's table from "[" to its last key-value or
// comment, an array element from its first token to its last. A token is its
// own range; a node holding nothing else gives its own span.
text::Span finding_range(const SyntaxTape& tape, std::uint32_t node,
                         TrailingComment comment = TrailingComment::Excluded);

// What the document tree reads of a KEY_VALUE node, found in one walk over its
// children: its finding range (trailing comment excluded), its first KEYS
// child (KeyValue::keys) and its first child of a value kind
// (KeyValue::value).
struct KeyValueLayout {
  text::Span range;
  std::optional<std::uint32_t> keys;
  std::optional<std::uint32_t> value;
};
KeyValueLayout key_value_layout(const SyntaxTape& tape, std::uint32_t key_value);

}  // namespace varno::ast
