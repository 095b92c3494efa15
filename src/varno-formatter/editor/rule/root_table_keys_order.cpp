/*
 * Reorders the top level of a document in two stages: each key-value group in front on its own,
 * then the headers as one sequence. A header becomes an entry, a range of steps in a shared list,
 * and the entries go through the same order_table_keys run that orders other keys. The run answers
 * with header places, which are checked and turned into a single Reorder over the stretch from the
 * first header to the last. RootHeaders must be filled in document order, as a place is a header's
 * position there, and it is used up on the way: key index, ends, then steps and keys.
 */
#include "varno-formatter/editor/rule/root_table_keys_order.hpp"

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/editor/schema_roads.hpp"

namespace varno::editor {
namespace {

// Whether the headers are ordered, and by which explicit order. A matching
// override that switches the rule off does not stop the headers by itself:
// the switches decide then, as when none matches.
std::optional<std::optional<TableKeysOrder>> headers_order(const EditContext& context,
                                                           std::optional<TableKeysOrder> directive_order,
                                                           const CurrentSchema* root_schema) {
  const std::optional<KeysOrderOverride> override = table_keys_order_override(context, root_schema, {});
  // The directive's order wins over the override's. An inner none still lets the headers run,
  // ordered by schema or just gathered under their first keys; only the outer none leaves them
  // alone.
  if (override && !override->disabled) return directive_order ? directive_order : override->order;
  if (directive_order || table_keys_order_enabled(context, root_schema)) return directive_order;
  return std::nullopt;
}

// The root's TABLE and ARRAY_OF_TABLE nodes in document order.
std::vector<std::uint32_t> header_nodes(const ast::Root& root, std::size_t count) {
  const parser::SyntaxTape& tape = root.tape();
  std::vector<std::uint32_t> nodes;
  nodes.reserve(count);
  for (const std::uint32_t child : root.children()) {
    if (ast::Table::matches(tape.entry(child)) || ast::ArrayOfTable::matches(tape.entry(child))) nodes.push_back(child);
  }
  return nodes;
}

Changes headers_reorder(const EditContext& context, const ast::Root& root, RootHeaders& headers,
                        const std::vector<HeaderDirective>& header_directives, std::optional<TableKeysOrder> order,
                        const CurrentSchema* root_schema) {
  // one_step_each reads the ends, so it has to be asked before take_entries empties them.
  if (header_directives.empty() && keys_stay_as_written(order, root_schema, headers.one_step_each())) return {};
  // The document tree holds every header under the keys its path names, so it
  // serves as the table of all headers.
  headers.drop_key_index();
  std::optional<std::vector<std::uint32_t>> new_order;
  {
    // The block frees the entries as soon as the order is known.
    const std::vector<TableKeysOrderEntry> entries = headers.take_entries();
    AccessorPath root_path;
    new_order = order_table_keys(context, headers.keys(), headers.steps(), entries, root_path,
                                 TreeValue::root_of(context.document_tree), root_schema, &header_directives, order);
  }
  // Only the count is left after this, and the checks below still need it.
  headers.drop_paths();
  // No order means the run left the table as written. Anything but a permutation would drop a
  // header or write one twice.
  if (!new_order || !is_permutation_of_count(*new_order, headers.size())) return {};
  bool moved = false;
  for (std::uint32_t i = 0; i < new_order->size(); ++i) moved = moved || (*new_order)[i] != i;
  if (!moved) return {};

  // The new order names the header nodes in place of their places, so that
  // the list of nodes goes before the reorder's items are made.
  const parser::SyntaxTape& tape = root.tape();
  Reorder reorder;
  {
    const std::vector<std::uint32_t> nodes = header_nodes(root, headers.size());
    // Places index this list, so a differing count would make them name the wrong nodes.
    if (nodes.size() != headers.size()) return {};
    // With nodes {5, 40, 90}, the order {2, 0, 1} becomes {90, 5, 40}.
    for (std::uint32_t& place : *new_order) place = nodes[place];
    // The region follows the document order, not the new one. The list has a front because the
    // caller returns early when there are no headers.
    reorder.region = {tape.span(nodes.front()).start, tape.span(nodes.back()).end};
  }
  reorder.items.reserve(headers.size());
  for (const std::uint32_t node : *new_order) reorder.items.push_back({tape.span(node), tape.kind(node)});
  Changes changes;
  changes.push_back(std::move(reorder));
  return changes;
}

}  // namespace

void RootHeaders::reserve(std::size_t count) { ends_.reserve(count); }

void RootHeaders::add(std::optional<AccessorPath> path) {
  ++count_;
  if (path) {
    for (const Accessor& step : *path) steps_.push_back(keys_.step(step));
  }
  // A path that is none still gets an end, equal to the one before it, so that later headers keep
  // their places; its entry has length 0.
  ends_.push_back(static_cast<std::uint32_t>(steps_.size()));
}

void RootHeaders::add(const std::vector<ast::HeaderPathStep>* path) {
  ++count_;
  if (path) {
    for (const ast::HeaderPathStep& step : *path) {
      steps_.push_back(step.is_index ? KeyStep::position(step.index) : keys_.key_step(step.key));
    }
  }
  ends_.push_back(static_cast<std::uint32_t>(steps_.size()));
}

bool RootHeaders::one_step_each() const {
  std::uint32_t first = 0;
  for (const std::uint32_t end : ends_) {
    // Ends {1, 2, 3} pass; {1, 3} fail with a second path of two steps, and {1, 1} with an empty
    // one.
    if (end - first != 1) return false;
    first = end;
  }
  return true;
}

std::vector<TableKeysOrderEntry> RootHeaders::take_entries() {
  std::vector<TableKeysOrderEntry> entries;
  entries.reserve(ends_.size());
  std::uint32_t first = 0;
  for (const std::uint32_t end : ends_) {
    // Ends {2, 3, 3} give the entries {0, 2}, {2, 1} and {3, 0}, each a first step and a length.
    entries.push_back({first, end - first});
    first = end;
  }
  // The swap gives the memory back, which clear() would not do.
  std::vector<std::uint32_t>().swap(ends_);
  return entries;
}

void RootHeaders::drop_paths() {
  std::vector<std::uint32_t>().swap(ends_);
  steps_ = {};
  keys_ = {};
}

Changes root_table_keys_order(const EditContext& context, const ast::Root& root,
                              const std::vector<ast::KeyValueGroup>& groups, RootHeaders& headers,
                              const std::vector<HeaderDirective>& header_directives,
                              const std::optional<SortOptions>& directive, const CurrentSchema* root_schema) {
  const DirectiveKeysOrder asked = directive_keys_order(directive);
  if (asked.disabled) return {};
  Changes changes;
  AccessorPath root_path;
  // One place serves all groups: a run takes every step it adds to the path off again, so
  // root_path is empty for the next group.
  const EditPlace place{TreeValue::root_of(context.document_tree), root_path, root_schema};
  for (const ast::KeyValueGroup& group : groups) {
    append_changes(changes, table_keys_order_change(context, group, place, directive));
  }
  if (headers.empty()) return changes;
  if (const auto order = headers_order(context, asked.order, root_schema)) {
    append_changes(changes, headers_reorder(context, root, headers, header_directives, *order, root_schema));
  }
  return changes;
}

}  // namespace varno::editor
