#pragma once
// The header index: for every table and array-of-tables header of a tape,
// which prefixes of its key path name arrays of tables and which element of
// each is meant, how many earlier headers it is nested under, and how far the
// run of headers nested under it reaches. Built once, on the first lookup, by
// one walk over the root's headers, and kept in the tape's HeaderIndexSlot.
//
// Key paths are identified by path ids: the pair (id of the path without its
// last key, decoded text of the last key) maps to one id, handed out from 1 in
// order of first appearance; the empty path is 0. Keys are decoded under
// v1.1.0 whatever the version in force, so a key written bare, quoted or
// literal has one id. A key that does not decode is left out of the ids.
//
// Array-of-tables counts are kept per path id and never cleared when the first
// key changes: an array-of-tables header with path P counts one more element
// of P and clears the counts of the paths under P, whose arrays belong to P's
// previous element. So [[a]] [[b]] [[a]] makes the second a element 1, and
// [[a]] [[b]] [a.c] puts c into the last element of a.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "varno-parser/tape.hpp"

namespace varno::ast {

// What the index knows of one header. The list views the index and lives as
// long as the tape.
struct HeaderInfo {
  // The last header of the unbroken run of headers that directly follow this
  // one and whose key paths extend its path.
  std::optional<std::uint32_t> last_descendant_header;
  // One entry per key node: for a prefix that names an array of tables, the
  // number of its elements so far (its last element number plus 1); for the
  // last key of an array-of-tables header, its own element number; else 0.
  std::span<const std::uint32_t> array_of_tables_indices;
  // The number of earlier headers of the current group (headers with the same
  // first key in a row) whose paths are proper prefixes of this one's.
  std::uint32_t depth = 0;
};

class HeaderIndex {
 public:
  // The info of the header at `header`, building the tape's index first if
  // needed. An entry that is no indexed header gives the empty info.
  static HeaderInfo lookup(const parser::SyntaxTape& tape, std::uint32_t header);

  static HeaderIndex build(const parser::SyntaxTape& tape);
  HeaderInfo find(std::uint32_t header) const;

 private:
  struct Entry {
    std::uint32_t header;               // tape index, ascending
    std::int32_t last_descendant;       // -1 for none
    std::uint32_t depth;
    std::uint32_t first_index;          // into indices_
    std::uint32_t index_count;
  };
  friend class HeaderIndexBuilder;

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> indices_;  // the array_of_tables_indices of all headers
};

}  // namespace varno::ast
