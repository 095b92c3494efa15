#pragma once
// The header index records, for each table and array-of-tables header in a
// tape: the prefixes of its key path that refer to arrays of tables and the
// element each one selects, the count of preceding headers that enclose it, and
// the extent of the following headers it encloses. One pass over the root's
// headers builds it when it is first asked for; the tape's HeaderIndexSlot
// keeps it.
//
// Each key path gets a numeric id. A path is looked up by the id of its parent
// path together with the decoded text of its final key; new paths are numbered
// from 1 as they are met, and 0 stands for the empty path. Keys are decoded under
// v1.1.0 whatever the version in force, so a key written bare, quoted or
// literal has one id. A key that does not decode is left out of the ids.
//
// Element counts of arrays of tables live per path id and survive a change of
// the first key. A [[P]] header adds an element to P and resets the counts of
// paths that extend P, since their arrays sat in P's earlier element. So [[a]] [[b]] [[a]] makes the second a element 1, and
// [[a]] [[b]] [a.c] puts c into the last element of a.

#include <cstdint>
#include <forward_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "varno-parser/tape.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::ast {

// What the index knows of one header. The list views the index and lives as
// long as the tape.
struct HeaderInfo {
  // Of the consecutive headers right after this one whose paths all extend
  // this header's path, the final one.
  std::optional<std::uint32_t> last_descendant_header;
  // An entry for each key node: when the prefix ending there is an array of
  // tables, how many elements it has at this point (index of the newest + 1);
  // for the final key of an array-of-tables header, the element it opens;
  // otherwise 0.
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
  // Lets go of the tape's index; a later lookup builds it again. Only for a
  // tape that no other thread reads, once no info of it is held.
  static void release(const parser::SyntaxTape& tape);

  static HeaderIndex build(const parser::SyntaxTape& tape);
  HeaderInfo find(std::uint32_t header) const;

 private:
  // A header's indices run from its first_index to the next entry's (the
  // end of indices_ for the last), so a header costs 16 bytes and its keys.
  struct Entry {
    std::uint32_t header;               // tape index, ascending
    std::int32_t last_descendant;       // -1 for none
    std::uint32_t depth;
    std::uint32_t first_index;          // into indices_
  };
  friend class HeaderIndexBuilder;

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> indices_;  // the array_of_tables_indices of all headers
};

// The text the index knows a key node by: its text decoded under v1.1.0, none
// when it does not decode. A decoded text that is no view of the source is
// kept in `owned`, which never moves its texts.
std::optional<std::string_view> header_key_text(const parser::SyntaxTape& tape, std::uint32_t key,
                                                std::forward_list<std::string>& owned);

// One step of a header's path: a key's text, or the position of an element
// of an array of tables.
struct HeaderPathStep {
  std::string_view key;
  std::uint32_t index = 0;
  bool is_index = false;
};

// The steps of the path of the TABLE or ARRAY_OF_TABLE node `header`, as its
// header_accessors gives them, into `steps` (emptied first), without a list
// or string of their own: a key's text views the source where it is written
// as it decodes, or else a text kept in `owned`. With `indexed` false, which
// a tape without array-of-tables headers allows, the index is not asked and
// a table's path is its keys alone. False when the header's keys cannot be
// read.
bool header_path_steps(const parser::SyntaxTape& tape, std::uint32_t header, bool indexed, text::TomlVersion version,
                       std::vector<HeaderPathStep>& steps, std::forward_list<std::string>& owned);

// The first keys of a tape's array-of-tables headers. A key prefix of a
// header counts as an array of tables only once an array-of-tables header has
// named that whole path, so a header whose first key opens no
// array-of-tables header gets the empty info from the index: asking here
// first spares a document whose arrays of tables sit apart from its dotted
// headers the index's build.
class ArrayOfTablesHeads {
 public:
  explicit ArrayOfTablesHeads(const parser::SyntaxTape& tape);

  // Whether a header whose first key node is `first_key` may have a prefix
  // that names an array of tables. True when that key does not decode, as
  // the index then numbers the header's keys from a later one. The root's
  // array-of-tables headers are read as far as an answer needs, once.
  bool may_name_array_of_tables(const parser::SyntaxTape& tape, std::uint32_t first_key);

 private:
  std::uint32_t next_;  // the root's next child to read
  std::uint32_t end_;
  std::optional<std::string_view> last_raw_;  // the source text of the last head read
  std::unordered_set<std::string_view> heads_;
  std::forward_list<std::string> owned_;  // the decoded heads that are no views of the source
};

}  // namespace varno::ast
