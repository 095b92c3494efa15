#pragma once
// The array values order rule: the sort keys of one group of array values, and
// their order under a sort method. Only values of one and the same kind sort:
// booleans, integers by value (0x10 after 15), strings by their decoded text,
// the four date-time kinds by their display text, and inline tables by the
// value under the key that their items' table schema names in
// `x-varno-array-values-order-by` (a combinator's validated member's, when
// the items' schema is one); floats, arrays and mixed kinds keep their order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "varno-comment-directive/rule_options.hpp"
#include "varno-formatter/editor/edit_context.hpp"
#include "varno-parser/tape.hpp"

namespace varno::editor {

enum class SortKind : std::uint8_t { Boolean, Integer, String, OffsetDateTime, LocalDateTime, LocalDate, LocalTime };

// A sort key: booleans and integers as they are, the other kinds as text.
using SortKey = std::variant<bool, std::int64_t, std::string>;

// The keys of a group, one per value in written order, in the one list that
// their kind uses: booleans (false as 0) and integers as numbers, the other
// kinds as texts. A long array of numbers costs eight bytes a key.
struct SortableValues {
  SortKind kind = SortKind::Boolean;
  std::vector<std::int64_t> numbers;  // for booleans (0 and 1) and integers
  std::vector<std::string> texts;     // for the other kinds

  static bool by_number(SortKind kind) { return kind == SortKind::Boolean || kind == SortKind::Integer; }
};

// One written value of the group, with its value in the document tree.
struct SortableElement {
  const document::DocumentTreeValue* value = nullptr;
  std::uint32_t node = 0;                // the value node
  accessor::AccessorIndex position = 0;  // in the whole array
};

// The keys of the group's values, or none when they do not share one sort
// kind. `path` is the array's path and `item_schema` the schema of its items.
std::optional<SortableValues> collect_sortable_values(const EditContext& context, const parser::SyntaxTape& tape,
                                                      std::span<const SortableElement> elements,
                                                      const AccessorPath& path, const CurrentSchema* item_schema);

// The positions of the values in their new order, each method a stable sort
// (equal keys keep their written order): ascending by key, descending by the
// reversed comparison, version-sort by version tokens for strings and
// ascending for other kinds.
std::vector<std::uint32_t> sort_values_by_method(const SortableValues& values, comment_directive::SortMethod method);

}  // namespace varno::editor
