#pragma once
// Entries of a tape noted while it is written, so that a reader that looks for
// a few kinds of entry finds them without walking the whole tape.

#include <cstdint>
#include <limits>
#include <vector>

namespace varno::parser {

// Which entries a parse notes: all of them, or only the escaped strings
// (what the decoded text pool reads, and all that lint reads).
enum class NotedMarks : std::uint8_t { All, EscapedStrings };

struct TapeMarks {
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // A KEYS node written by the general key rule, which alone writes one of
  // more than one key: its entry, its parent's and its parent's parent's
  // (kNone above the root).
  struct Keys {
    std::uint32_t keys;
    std::uint32_t parent;
    std::uint32_t grandparent;
  };

  std::vector<std::uint32_t> comments;    // COMMENT tokens, in tape order
  std::vector<std::uint32_t> containers;  // ARRAY and INLINE_TABLE nodes, in tape order
  std::vector<Keys> keys;                 // in tape order
  std::vector<std::uint32_t> escaped;     // tokens flagged as escaped strings, in tape order
  // An array or inline table item follows the item before it in the same
  // container with no comma between them.
  bool comma_missing = false;
  NotedMarks noted = NotedMarks::All;

  bool notes_all() const { return noted == NotedMarks::All; }
};

}  // namespace varno::parser
