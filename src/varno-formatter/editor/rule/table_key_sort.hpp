#pragma once
// Ordering the first keys of one table level under one table-keys-order:
// ascending and descending by the keys' bytes, version-sort, or the order in
// which the table's schema lists its properties. Every sort is stable and
// moves whole items; a dotted key's entries travel under their first key.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/enums.hpp"

namespace varno::editor {

// The texts of a run's keys by number, end to end in `text`: key n runs
// from `ends[n]` to `ends[n + 1]`, so each key costs four bytes beside its
// text.
struct KeyTexts {
  std::string_view text;
  std::span<const std::uint32_t> ends;

  std::string_view operator[](std::uint32_t number) const {
    return text.substr(ends[number], ends[number + 1] - ends[number]);
  }
};

// One unit of a table level in eight bytes: its first key, by number in the
// run's key texts, and the group of entries under it (an index into the
// caller's groups). No two items of a level share a key.
struct TableKeySortItem {
  std::uint32_t key = 0;
  std::uint32_t group = 0;
};

// Orders `items` in place, reading their keys in `keys`. "schema" takes `property_keys` (the table schema's
// properties in the order the schema lists them; null without a table schema):
// the listed keys first, in that order, then the others as they stood.
// Ascending and descending compare key texts as unsigned bytes, a prefix
// first; descending is the reversed comparison. The items' keys are distinct,
// so neither meets a tie.
void sort_table_keys(std::vector<TableKeySortItem>& items, KeyTexts keys, config::TableKeysOrder order,
                     const std::vector<std::string>* property_keys);

}  // namespace varno::editor
