/*
 * Looks up rules in tables keyed by the text of a schema document's URI without its fragment. Lint
 * and format rules come from the current schema's entry or, if it has none, the root schema's; the
 * order overrides are searched in both in turn, the lint overrides under the current schema alone.
 * The pointers returned lead into the source schema, so they hold only while its tables stay
 * unchanged.
 */
#include "varno-schema-store/schema_rules.hpp"

namespace varno::schema_store {
namespace {

template <class Value>
const Value* find_by_uri(const std::unordered_map<std::string, Value>& table, const std::string& key) {
  const auto found = table.find(key);
  return found == table.end() ? nullptr : &found->second;
}

// The value under the current schema's document, else under the root schema's URI.
template <class Value>
const Value* with_root_fallback(const SourceSchema& source, const std::unordered_map<std::string, Value>& table,
                                const schema::CurrentSchema& current) {
  // An entry found here is used whole: rules it leaves unset are not filled in from the root
  // schema's entry.
  if (const Value* own = find_by_uri(table, schema_uri_without_fragment(current).href())) return own;
  if (!source.root_schema) return nullptr;
  return find_by_uri(table, source.root_schema->schema_uri->href());
}

// The override of one ordering list: the current schema's best fit, else the root schema's.
template <class Order>
const OrderOverride<Order>* find_order_override(const SourceSchema* source, const schema::CurrentSchema* current,
                                                std::span<const accessor::Accessor> path,
                                                std::vector<OrderOverride<Order>> SchemaOverrides::*list) {
  if (source == nullptr) return nullptr;
  if (current != nullptr) {
    if (const auto* own = find_by_uri(source->overrides, schema_uri_without_fragment(*current).href())) {
      // An own entry whose patterns all miss the path does not end the search. If it has overrides
      // for `a` only and the path is `b`, the root schema's list is tried next.
      if (const auto* best = best_matching_override((*own).*list, path)) return best;
    }
  }
  // Reached with no current schema too: the order overrides then come from the root schema alone.
  if (!source->root_schema) return nullptr;
  const auto* root = find_by_uri(source->overrides, source->root_schema->schema_uri->href());
  return root != nullptr ? best_matching_override((*root).*list, path) : nullptr;
}

}  // namespace

// Schemas at different fragments of one document give the same key, so they share its rules.
platform::Url schema_uri_without_fragment(const schema::CurrentSchema& current) {
  return current.schema_uri->without_fragment();
}

const SchemaOverrides* find_schema_lint_overrides(const SourceSchema* source, const schema::CurrentSchema& current) {
  if (source == nullptr) return nullptr;
  return find_by_uri(source->overrides, schema_uri_without_fragment(current).href());
}

const config::SchemaLintRules* find_schema_lint_rules(const SourceSchema* source,
                                                      const schema::CurrentSchema& current) {
  if (source == nullptr) return nullptr;
  return with_root_fallback(*source, source->lint_rules, current);
}

const config::SchemaFormatRules* find_schema_format_rules(const SourceSchema* source,
                                                          const schema::CurrentSchema* current) {
  if (source == nullptr || current == nullptr) return nullptr;
  return with_root_fallback(*source, source->format_rules, *current);
}

const OrderOverride<config::TableKeysOrder>* find_table_keys_order_override(
    const SourceSchema* source, const schema::CurrentSchema* current, std::span<const accessor::Accessor> path) {
  return find_order_override(source, current, path, &SchemaOverrides::table_keys_order);
}

const OrderOverride<config::ArrayValuesOrder>* find_array_values_order_override(
    const SourceSchema* source, const schema::CurrentSchema* current, std::span<const accessor::Accessor> path) {
  return find_order_override(source, current, path, &SchemaOverrides::array_values_order);
}

}  // namespace varno::schema_store
