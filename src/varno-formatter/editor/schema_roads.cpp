#include "varno-formatter/editor/schema_roads.hpp"

namespace varno::editor {
namespace {

const config::SchemaFormatRules* global_rules(const EditContext& context) {
  const config::SchemaOverviewOptions* options = context.schema_options;
  if (!options || !options->format || !options->format->rules) return nullptr;
  return &*options->format->rules;
}

}  // namespace

std::optional<KeysOrderOverride> table_keys_order_override(const EditContext&, const CurrentSchema*,
                                                           const AccessorPath&) {
  return std::nullopt;  // no schema is in force, so no override list is keyed
}

std::optional<ValuesOrderOverride> array_values_order_override(const EditContext&, const CurrentSchema*,
                                                               const AccessorPath&) {
  return std::nullopt;  // no schema is in force, so no override list is keyed
}

bool table_keys_order_enabled(const EditContext& context, const CurrentSchema*) {
  const config::SchemaFormatRules* rules = global_rules(context);
  if (!rules || !rules->table_keys_order) return true;
  return rules->table_keys_order->enabled.value_or(true);
}

bool array_values_order_enabled(const EditContext& context, const CurrentSchema*) {
  const config::SchemaFormatRules* rules = global_rules(context);
  if (!rules || !rules->array_values_order) return true;
  return rules->array_values_order->enabled.value_or(true);
}

}  // namespace varno::editor
