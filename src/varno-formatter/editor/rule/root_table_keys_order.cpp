#include "varno-formatter/editor/rule/root_table_keys_order.hpp"

#include <algorithm>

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
  if (override && !override->disabled) return directive_order ? directive_order : override->order;
  if (directive_order || table_keys_order_enabled(context, root_schema)) return directive_order;
  return std::nullopt;
}

Changes headers_reorder(const EditContext& context, const parser::SyntaxTape& tape, RootHeaders& headers,
                        const std::vector<HeaderDirective>& header_directives, std::optional<TableKeysOrder> order,
                        const CurrentSchema* root_schema) {
  const std::span<const TableKeysOrderEntry> entries = headers.entries();
  const bool one_key_each = std::all_of(entries.begin(), entries.end(),
                                        [](const TableKeysOrderEntry& entry) { return entry.length == 1; });
  if (header_directives.empty() && keys_stay_as_written(order, root_schema, one_key_each)) return {};
  // The document tree holds every header under the keys its path names, so it
  // serves as the table of all headers.
  headers.drop_key_index();
  AccessorPath root_path;
  const auto new_order = order_table_keys(context, headers.keys(), headers.steps(), entries, root_path,
                                          TreeValue::root_of(context.document_tree), root_schema, &header_directives, order);
  headers.drop_paths();
  if (!new_order || !is_permutation_of_count(*new_order, headers.size())) return {};
  bool moved = false;
  for (std::uint32_t i = 0; i < new_order->size(); ++i) moved = moved || (*new_order)[i] != i;
  if (!moved) return {};

  Reorder reorder;
  reorder.items.reserve(headers.size());
  for (const std::uint32_t i : *new_order) {
    reorder.items.push_back({tape.span(headers.node(i)), tape.kind(headers.node(i))});
  }
  reorder.region = {tape.span(headers.node(0)).start, tape.span(headers.node(headers.size() - 1)).end};
  Changes changes;
  changes.push_back(std::move(reorder));
  return changes;
}

}  // namespace

void RootHeaders::reserve(std::size_t count) {
  entries_.reserve(count);
  nodes_.reserve(count);
}

void RootHeaders::add(std::uint32_t node, std::optional<AccessorPath> path) {
  nodes_.push_back(node);
  const auto first = static_cast<std::uint32_t>(steps_.size());
  if (path) {
    for (const Accessor& step : *path) steps_.push_back(keys_.step(step));
  }
  entries_.push_back({first, static_cast<std::uint32_t>(steps_.size()) - first});
}

void RootHeaders::drop_paths() {
  std::vector<TableKeysOrderEntry>().swap(entries_);
  steps_ = {};
  keys_ = {};
}

Changes root_table_keys_order(const EditContext& context, const parser::SyntaxTape& tape,
                              const std::vector<ast::KeyValueGroup>& groups, RootHeaders& headers,
                              const std::vector<HeaderDirective>& header_directives,
                              const std::optional<SortOptions>& directive, const CurrentSchema* root_schema) {
  const DirectiveKeysOrder asked = directive_keys_order(directive);
  if (asked.disabled) return {};
  Changes changes;
  AccessorPath root_path;
  const EditPlace root{TreeValue::root_of(context.document_tree), root_path, root_schema};
  for (const ast::KeyValueGroup& group : groups) {
    append_changes(changes, table_keys_order_change(context, group, root, directive));
  }
  if (headers.empty()) return changes;
  if (const auto order = headers_order(context, asked.order, root_schema)) {
    append_changes(changes, headers_reorder(context, tape, headers, header_directives, *order, root_schema));
  }
  return changes;
}

}  // namespace varno::editor
