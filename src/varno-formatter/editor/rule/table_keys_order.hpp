#pragma once
// The table-keys-order rule: the new order of a table's keys, and the change
// that puts a group of key-values in it.
//
// `order_table_keys` gathers the entries of one table under their first keys
// (the dotted keys a.b and a.c travel together under a, at the place of the
// first), orders the first keys as the header directives, the table's own
// directive, the configuration and the schema ask, and then does the same one
// key level down for every first key. Entries whose path ends at this table
// come first. Its callers: the key-value groups of every table, the key-values
// of inline tables, and the headers of the whole document.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/enums.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/editor/edit_context.hpp"
#include "varno-formatter/editor/rule/directive_format_rules.hpp"
#include "varno-formatter/editor/rule/table_key_sort.hpp"

namespace varno::editor {

// One step of an entry's path in four bytes: a key, by its number in the
// run's KeyTable, or an array position; the top bit tells which. Both stay
// below it: a document's spans are 32-bit, and every key and every element of
// an array of tables takes more than one byte of it.
class KeyStep {
 public:
  KeyStep() = default;
  static KeyStep key(std::uint32_t number) { return KeyStep(number); }
  static KeyStep position(std::uint32_t index) { return KeyStep(index | kIndexBit); }
  static KeyStep from_bits(std::uint32_t bits) { return KeyStep(bits); }

  bool is_key() const { return (bits_ & kIndexBit) == 0; }
  bool is_index() const { return !is_key(); }
  std::uint32_t value() const { return bits_ & ~kIndexBit; }
  // Keys and positions as one number, apart.
  std::uint32_t bits() const { return bits_; }
  friend bool operator==(KeyStep, KeyStep) = default;

 private:
  static constexpr std::uint32_t kIndexBit = 0x80000000u;
  explicit KeyStep(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};

// The distinct keys of one run's entries, each held once and numbered as it
// is first met: a path names its keys by number, so a key that many paths
// share costs its text once. The texts stand end to end in one string.
class KeyTable {
 public:
  // Sizes the index for `count` keys and the list of ends for `at_most`, a
  // bound the keys never pass.
  void reserve(std::size_t count, std::size_t at_most);
  // Lets go of the index that finds a key by its text, and of the room the
  // lists did not fill: once every key is in, only the texts by number are
  // read. No key may be added after.
  void drop_index();
  // The step for `step`: its position, or its key's number, the key added
  // when it is new.
  KeyStep step(const Accessor& step);
  KeyStep key_step(std::string_view key);
  // The text of a key, valid while no key is added.
  std::string_view key(std::uint32_t number) const { return texts()[number]; }
  // The texts of all keys by number, valid while no key is added.
  KeyTexts texts() const { return {text_, ends_}; }

 private:
  // The slot of `key`: the one holding it, or the free one where it goes.
  std::size_t slot_of(std::string_view key);
  void rehash(std::size_t size);

  std::string text_;
  // Where each key's text ends, after the 0 where the first begins.
  std::vector<std::uint32_t> ends_ = {0};
  // Open addressing over the keys: each slot holds a key's number + 1, or 0
  // when free; never more than three quarters full.
  std::vector<std::uint32_t> slots_;
};

// One key-value or header of a table: the keys from the table to it, as
// `length` of the run's steps from `first`. What the caller moves is the
// entry's place in its list.
struct TableKeysOrderEntry {
  std::uint32_t first = 0;
  std::uint32_t length = 0;
};

// The table-keys-order directive of one header, by the header's path.
struct HeaderDirective {
  AccessorPath path;
  DirectiveKeysOrder order;
};

// Every place in `entries` once, in the new order; none when the table is to
// be left as written. `path` is the table's own path (restored on return);
// `steps` holds the entries' paths, whose keys `keys` numbers.
std::optional<std::vector<std::uint32_t>> order_table_keys(const EditContext& context, const KeyTable& keys,
                                                           std::span<const KeyStep> steps,
                                                           std::span<const TableKeysOrderEntry> entries,
                                                           AccessorPath& path, TreeValue value,
                                                           const CurrentSchema* schema,
                                                           const std::vector<HeaderDirective>* header_directives,
                                                           std::optional<TableKeysOrder> directive_order);

// True when a run could only give the entries back as they are: no order is
// asked for, no schema is in force, and each entry is one key (distinct, in a
// table free of errors). Callers skip the run then.
bool keys_stay_as_written(std::optional<TableKeysOrder> order, const CurrentSchema* schema, bool one_key_each);

// The key-value's key is not dotted.
bool has_one_key(const ast::KeyValue& key_value);

// The new order of one group of key-values of the table at `place` (written
// in a body or in braces), as positions into `key_values`, the KEY_VALUE
// nodes of `tape`; none when the group stays as written. `directive` is the
// table's table-keys-order directive: disabled, it leaves the group; a method
// orders it unless a configuration override switches the rule off; else the
// switches decide.
std::optional<std::vector<std::uint32_t>> key_values_order(const EditContext& context, const parser::SyntaxTape& tape,
                                                           std::span<const std::uint32_t> key_values,
                                                           const EditPlace& place,
                                                           const std::optional<SortOptions>& directive);

// The one Reorder (or nothing) that puts the key-values of one group of a
// table's body in order.
Changes table_keys_order_change(const EditContext& context, const ast::KeyValueGroup& group,
                                const EditPlace& place, const std::optional<SortOptions>& directive);

// The keys of a key-value as a path of key steps; empty without keys.
AccessorPath key_value_path(const ast::KeyValue& key_value, text::TomlVersion version);

// `order` lists each of 0 .. count - 1 exactly once. Every reorder is checked:
// one that lost or repeated an item would delete or copy text.
bool is_permutation_of_count(std::span<const std::uint32_t> order, std::size_t count);

}  // namespace varno::editor
