/*
 * Turns the schema, configuration and directive settings of an array into a new order for one
 * group of its values, and that order into changes. An order is a list of positions into the
 * group, where entry p names the value that moves to place p. An empty list means "leave as
 * written" at each step, so a step that finds nothing to sort by just returns one. Once a method
 * or a schema order is settled, the group is sorted either as a whole or block by block, one block
 * for each member of the items' combinator. The comma reorder then makes the edits.
 */
#include "varno-formatter/editor/rule/array_values_order.hpp"

#include <vector>

#include "varno-formatter/editor/schema_roads.hpp"
#include "varno-formatter/editor/schema_walk.hpp"
#include "varno-schema-store/schema/member_resolution.hpp"

namespace varno::editor {
namespace {

// The new order of `elements` (positions into them) under one method; the
// written order when they do not sort.
std::vector<std::uint32_t> single_method_order(const EditContext& context, const parser::SyntaxTape& tape,
                                               std::span<const SortableElement> elements, const AccessorPath& path,
                                               const CurrentSchema* items_schema, SortMethod method) {
  const std::optional<SortableValues> sortable = collect_sortable_values(context, tape, elements, path, items_schema);
  // The written order is given as an empty list, not as 0, 1, 2; member_order tests for that and
  // puts the block's own positions in.
  if (!sortable) return {};
  return sort_values_by_method(*sortable, method);
}

// The order of a one-of or any-of list of methods: an element joins the block
// of the first member of the items' combinator it is valid against; block k
// is sorted by method k and placed k-th; elements valid against no listed
// member stay at the end as written.
std::vector<std::uint32_t> member_order(const EditContext& context, const parser::SyntaxTape& tape,
                                        std::span<const SortableElement> elements, const AccessorPath& path,
                                        const CurrentSchema* items_schema, const schema::ArrayValuesOrderSpec& spec) {
  if (!items_schema || !context.schema_context) return {};
  const schema::ValueSchema::Kind wanted = spec.form == schema::ArrayValuesOrderSpec::Form::OneOf
                                               ? schema::ValueSchema::Kind::OneOf
                                               : schema::ValueSchema::Kind::AnyOf;
  // The form of the order has to match the combinator of the items: a one-of list gives no order
  // for an any-of schema. The check also comes before as_combinator(), whose result is used
  // without a null test.
  if (items_schema->value_schema->kind() != wanted) return {};
  std::optional<std::vector<CurrentSchema>> members = schema::resolve_current_schema(
      items_schema->value_schema->as_combinator()->schemas, schema::SchemaPlace::of(*items_schema),
      *context.schema_context->store, *context.schema_context->in_progress);
  if (!members) return {};

  // Surplus entries on either side are ignored. With three members and two orders, an element
  // valid only against the third member counts as matching none.
  const std::size_t blocks = std::min(members->size(), spec.orders.size());
  std::vector<std::uint32_t> remaining(elements.size());
  for (std::uint32_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
  std::vector<std::uint32_t> order;
  order.reserve(elements.size());
  const AccessorPath no_path;
  std::vector<std::uint32_t> matched;
  std::vector<SortableElement> block;
  for (std::size_t member = 0; member < blocks; ++member) {
    matched.clear();
    // A matched element leaves `remaining`, so later members never see it and the first match
    // wins. `matched` is filled in written order, which is the order kept when the block does not
    // sort.
    std::erase_if(remaining, [&](std::uint32_t i) {
      const bool fits = validates(context, TreeValue(*elements[i].value), no_path, (*members)[member]);
      if (fits) matched.push_back(i);
      return fits;
    });
    if (matched.empty()) continue;
    block.clear();
    for (const std::uint32_t i : matched) block.push_back(elements[i]);
    // The sort sees only the block, so its result holds positions into `block`, not into
    // `elements`.
    const std::vector<std::uint32_t> sorted =
        single_method_order(context, tape, block, path, &(*members)[member], sort_method_of(spec.orders[member]));
    // A block that does not sort still takes its place among the blocks, in written order.
    if (sorted.empty()) {
      order.insert(order.end(), matched.begin(), matched.end());
    } else {
      // Translates block positions back: with `matched` 1, 4, 5 and `sorted` 2, 0, 1 the order
      // gets 5, 1, 4.
      for (const std::uint32_t k : sorted) order.push_back(matched[k]);
    }
  }
  // The leftovers must be added, since comma_group_reorder makes no change for an order that is
  // not a permutation of the whole group.
  order.insert(order.end(), remaining.begin(), remaining.end());
  return order;
}

// The `x-varno-array-values-order` of the array's own schema, or null.
const schema::ArrayValuesOrderSpec* schema_values_order(const CurrentSchema* schema) {
  if (!schema) return nullptr;
  const schema::ArraySchema* array = schema->value_schema->as_array();
  return array && array->values_order ? &*array->values_order : nullptr;
}

// The new order of the group's values; empty when they stay as written.
// The elements are let go of before the reorder is made.
std::vector<std::uint32_t> values_order(const EditContext& context, const parser::SyntaxTape& tape,
                                        std::span<const CommaItem> group,
                                        std::span<const document::DocumentTreeValue> values,
                                        std::size_t first_position, const AccessorPath& path,
                                        const CurrentSchema* schema, const CurrentSchema* items_schema,
                                        const std::optional<SortOptions>& directive) {
  if (comment_directive::sort_disabled(directive)) return {};
  std::optional<SortMethod> method;
  if (directive) {
    // An option that is neither disabled nor a method leaves `method` unset, and the override or
    // the schema decides.
    if (const auto* named = std::get_if<SortMethod>(&*directive)) method = *named;
  }
  // Looked up even when the directive has named a method, because a disabling override beats that
  // method.
  const std::optional<ValuesOrderOverride> override = array_values_order_override(context, items_schema, path);
  if (override && override->disabled) return {};
  if (!method && override) method = override->method;

  std::vector<SortableElement> elements;
  elements.reserve(group.size());
  for (std::size_t i = 0; i < group.size(); ++i) {
    // The index counts from the start of the whole array: with `first_position` 3, the group's
    // second value gets 4.
    elements.push_back({&values[i], group[i].node, static_cast<accessor::AccessorIndex>(first_position + i)});
  }
  // A method from the directive or the override applies to the whole group and does not depend on
  // the schema switch below.
  if (method) return single_method_order(context, tape, elements, path, items_schema, *method);
  // An override that is present but names no method still lets the schema's order through, even
  // where the general switch is off.
  if (!override && !array_values_order_enabled(context, items_schema)) return {};
  const schema::ArrayValuesOrderSpec* spec = schema_values_order(schema);
  if (!spec) return {};
  return spec->form == schema::ArrayValuesOrderSpec::Form::Single
             ? single_method_order(context, tape, elements, path, items_schema, sort_method_of(spec->single))
             : member_order(context, tape, elements, path, items_schema, *spec);
}

}  // namespace

Changes array_values_order_changes(const EditContext& context, const parser::SyntaxTape& tape,
                                   std::span<const CommaItem> group, std::span<const document::DocumentTreeValue> values,
                                   std::size_t first_position, const AccessorPath& path, const CurrentSchema* schema,
                                   const CurrentSchema* items_schema, const std::optional<SortOptions>& directive) {
  // `values` may be longer than the group but not shorter, as values_order reads one value for
  // each item.
  if (group.empty() || values.size() < group.size()) return {};
  const std::vector<std::uint32_t> order =
      values_order(context, tape, group, values, first_position, path, schema, items_schema, directive);
  if (order.empty()) return {};
  return comma_group_reorder(tape, group, order);
}

}  // namespace varno::editor
