/*
 * Decides whether schema-defined ordering applies at a place and which order holds there. Switches
 * and overrides are looked up in the schema store by the document's source schema and the schema
 * at hand; for the switches, the global rules only fill in what an entry leaves unset. Orders are
 * translated between the separate enumerations of configuration, schemas and directives. No state
 * is kept here, and the order resolution takes the switch as an argument instead of reading it.
 */
#include "varno-formatter/editor/schema_roads.hpp"

#include "varno-schema-store/schema_rules.hpp"

namespace varno::editor {
namespace {

// Null as soon as one level is unset, which `rule_enabled` reads as no global setting. The pointer
// leads into the context's options and is valid only as long as they are.
const config::SchemaFormatRules* global_rules(const EditContext& context) {
  const config::SchemaOverviewOptions* options = context.schema_options;
  if (!options || !options->format || !options->format->rules) return nullptr;
  return &*options->format->rules;
}

// The `enabled` of one rule: the schema's entry's when it sets it, else the
// global one, else on.
template <class Rule>
bool rule_enabled(const EditContext& context, const CurrentSchema* schema,
                  std::optional<Rule> config::SchemaFormatRules::*rule) {
  const config::SchemaFormatRules* own = schema_store::find_schema_format_rules(context.source_schema(), schema);
  // An entry that has the rule but leaves `enabled` unset does not decide: with such an entry and
  // a global `enabled` of false, the result is false.
  if (own && own->*rule && (*(own->*rule)).enabled) return *(*(own->*rule)).enabled;
  const config::SchemaFormatRules* global = global_rules(context);
  if (!global || !(global->*rule)) return true;
  return (*(global->*rule)).enabled.value_or(true);
}

// A template because the configuration's and the schema's array orders are separate enumerations
// that share these enumerator names.
template <class Order>
comment_directive::SortMethod method_of(Order order) {
  switch (order) {
    case Order::Ascending: return comment_directive::SortMethod::Ascending;
    case Order::Descending: return comment_directive::SortMethod::Descending;
    case Order::VersionSort: return comment_directive::SortMethod::VersionSort;
  }
  return comment_directive::SortMethod::Ascending;
}

}  // namespace

std::optional<KeysOrderOverride> table_keys_order_override(const EditContext& context, const CurrentSchema* schema,
                                                           const AccessorPath& path) {
  const auto* found = schema_store::find_table_keys_order_override(context.source_schema(), schema, path);
  if (!found) return std::nullopt;
  return KeysOrderOverride{found->disabled, found->order};
}

std::optional<ValuesOrderOverride> array_values_order_override(const EditContext& context,
                                                               const CurrentSchema* items_schema,
                                                               const AccessorPath& path) {
  const auto* found = schema_store::find_array_values_order_override(context.source_schema(), items_schema, path);
  if (!found) return std::nullopt;
  ValuesOrderOverride override{found->disabled, std::nullopt};
  if (found->order) override.method = method_of(*found->order);
  return override;
}

bool table_keys_order_enabled(const EditContext& context, const CurrentSchema* schema) {
  return rule_enabled(context, schema, &config::SchemaFormatRules::table_keys_order);
}

bool array_values_order_enabled(const EditContext& context, const CurrentSchema* items_schema) {
  return rule_enabled(context, items_schema, &config::SchemaFormatRules::array_values_order);
}

config::TableKeysOrder keys_order_of(schema::TableKeysOrder order) {
  switch (order) {
    case schema::TableKeysOrder::Ascending: return config::TableKeysOrder::Ascending;
    case schema::TableKeysOrder::Descending: return config::TableKeysOrder::Descending;
    case schema::TableKeysOrder::Schema: return config::TableKeysOrder::Schema;
    case schema::TableKeysOrder::VersionSort: return config::TableKeysOrder::VersionSort;
  }
  return config::TableKeysOrder::Ascending;
}

KeysOrderPlan resolve_table_keys_order(std::optional<config::TableKeysOrder> explicit_order,
                                       const schema::TableSchema* table_schema, bool enabled) {
  // An explicit order wins even when `enabled` is false; the switch governs only what the schema
  // asks for.
  if (explicit_order) return {explicit_order, nullptr};
  if (!enabled || !table_schema || !table_schema->keys_order) return {};
  const schema::TableKeysOrderSpec& spec = *table_schema->keys_order;
  if (spec.single) return {keys_order_of(*spec.single), nullptr};
  // The groups are borrowed from the table schema, which must outlive the plan.
  return {std::nullopt, &spec.groups};
}

comment_directive::SortMethod sort_method_of(schema::ArrayValuesOrder order) { return method_of(order); }

}  // namespace varno::editor
