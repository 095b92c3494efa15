#include <algorithm>
#include <limits>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-comment-directive/node_directives.hpp"
#include "varno-formatter/editor/edit/node_edits.hpp"
#include "varno-formatter/editor/rule/array_values_order.hpp"
#include "varno-formatter/editor/schema_walk.hpp"

namespace varno::editor {

std::vector<std::vector<CommaItem>> array_value_groups(const ast::Array& array) {
  std::vector<std::vector<CommaItem>> groups;
  ast::ChildIter inside(array);
  while (const auto group = ast::next_array_value_group(inside)) {
    // Counted first, so that a long group holds its list once, at its size.
    std::size_t count = 0;
    for (ast::ChildIter children(*group); ast::next_value_with_comma(children);) ++count;
    std::vector<CommaItem>& items = groups.emplace_back();
    items.reserve(count);
    ast::ChildIter children(*group);
    while (auto element = ast::next_value_with_comma(children)) {
      items.push_back(comma_item(ast::value_view(element->value).index(), element->comma));
    }
  }
  return groups;
}

namespace {

// The layout keeps the blank lines between value groups only when it writes
// the array on several lines. A comment between the brackets or a comma after
// the last value always makes it do so. Other reasons (the line width, a
// multi-line string inside) are not looked at: ordering the whole array as one
// group gives an order that holds whichever form the layout then picks.
bool layout_keeps_groups(const ast::Array& array, const std::vector<std::vector<CommaItem>>& groups) {
  if (!groups.empty() && !groups.back().empty() && groups.back().back().has_comma()) return true;
  const parser::SyntaxTape& tape = array.tape();
  bool inside = false;
  for (const std::uint32_t child : array.children()) {
    const parser::TapeEntry& entry = tape.entry(child);
    if (!entry.is_token()) {
      if (ast::has_comment(tape, child)) return true;
    } else if (entry.kind == lexer::SyntaxKind::BRACKET_START) {
      inside = true;
    } else if (entry.kind == lexer::SyntaxKind::BRACKET_END) {
      inside = false;
    } else if (inside && entry.kind == lexer::SyntaxKind::COMMENT) {
      return true;
    }
  }
  return false;
}

}  // namespace

Changes edit_array(const EditContext& context, const ast::Array& array, const EditPlace& place) {
  const document::DocumentTreeArray* tree = place.value.array();
  if (!tree && !place.value.unheld()) return {};
  // The array's schema in force (a configured sub-schema for its path, the
  // member of a combinator that validates it) and its single `items` schema.
  const PlaceSchema array_schema = schema_at_place(context, place.schema, place.value, place.path);
  const std::optional<CurrentSchema> items = array_schema.get() ? editor::items_schema(context, *array_schema.get())
                                                                : std::nullopt;
  const CurrentSchema* items_schema = items ? &*items : nullptr;

  const parser::SyntaxTape& tape = array.tape();
  std::vector<std::vector<CommaItem>> groups = array_value_groups(array);
  constexpr std::size_t kEveryItem = std::numeric_limits<std::size_t>::max();
  Changes changes = comma_first_pass(tape, groups, tree ? tree->values.size() : kEveryItem,
                                     [&](const CommaItem& item, std::size_t n) {
                                       const PathRestore restore(place.path);
                                       place.path.emplace_back(static_cast<accessor::AccessorIndex>(n));
                                       const EditPlace element{tree ? TreeValue(tree->values[n]) : place.value,
                                                               place.path, items_schema};
                                       return edit_value(context, *ast::value_cast(tape, item.node), element);
                                     });
  // Without a tree neither a schema nor a comment names an order of values.
  if (!tree) return changes;
  const auto& values = tree->values;

  const std::optional<SortOptions> directive =
      read_array_values_order_option(comment_directive::array_directive_comments(array));
  const auto order_groups = [&](const std::vector<std::vector<CommaItem>>& ordered) {
    Changes result;
    std::size_t next = 0;
    for (const auto& group : ordered) {
      const std::size_t first = next;
      const std::size_t count = std::min(group.size(), values.size() - first);
      next += count;
      const std::span<const document::DocumentTreeValue> group_values(values.begin() + first, count);
      append_changes(result, array_values_order_changes(context, tape, group, group_values, first, place.path,
                                                        array_schema.get(), items_schema, directive));
    }
    return result;
  };
  // Where the layout may join the groups onto one line, the values are
  // ordered as one group: ordering each group on its own would leave an
  // order that the next format, seeing one group, sorts again. When the
  // whole array does not sort (values of different kinds) or is in order
  // already, the groups are ordered on their own: that holds on a second
  // format too, since the joined values still do not sort as a whole.
  Changes ordering;
  if (groups.size() > 1 && !layout_keeps_groups(array, groups)) {
    std::vector<CommaItem> joined;
    for (const auto& group : groups) joined.insert(joined.end(), group.begin(), group.end());
    ordering = order_groups({std::move(joined)});
  }
  if (ordering.empty()) ordering = order_groups(groups);
  append_changes(changes, std::move(ordering));
  return changes;
}

}  // namespace varno::editor
