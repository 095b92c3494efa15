#pragma once
// Where the editor's ordering settings meet schemas: the configuration's
// per-schema switches and overrides. Both are kept by schema URI, so they
// apply at places where a schema is in force, or under a document that has a
// root schema (whose entry stands in for a schema without one of its own).

#include <optional>
#include <utility>
#include <vector>

#include "config/enums.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-formatter/editor/edit_context.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::editor {

// A configuration override of table-keys-order that matches a place.
struct KeysOrderOverride {
  bool disabled = false;                        // its rule is the table form with `enabled` false
  std::optional<config::TableKeysOrder> order;  // the order an order-name rule names
};

// A configuration override of array-values-order that matches a place.
struct ValuesOrderOverride {
  bool disabled = false;
  std::optional<comment_directive::SortMethod> method;
};

// The override for the table at `path`: from the overrides of the schema in
// force, else of the document's root schema; the best matching target wins.
std::optional<KeysOrderOverride> table_keys_order_override(const EditContext& context, const CurrentSchema* schema,
                                                           const AccessorPath& path);

// The override for the array at `path`, looked up by its items' schema.
std::optional<ValuesOrderOverride> array_values_order_override(const EditContext& context,
                                                               const CurrentSchema* items_schema,
                                                               const AccessorPath& path);

// Whether schema-defined ordering is switched on for `schema`: the switch of its
// `[[schemas]]` entry (else of the root schema's entry), else the global
// `schema.format.rules` switch; unset at every level counts as on.
bool table_keys_order_enabled(const EditContext& context, const CurrentSchema* schema);
bool array_values_order_enabled(const EditContext& context, const CurrentSchema* items_schema);

// The order of one table level: an explicit order; else, when schema
// ordering is enabled and the table has a table schema, the schema's
// `x-varno-table-keys-order` (one order, or its key groups); else none.
struct KeysOrderPlan {
  std::optional<config::TableKeysOrder> single;
  const std::vector<std::pair<schema::TableKeysGroup, schema::TableKeysOrder>>* groups = nullptr;
};
KeysOrderPlan resolve_table_keys_order(std::optional<config::TableKeysOrder> explicit_order,
                                       const schema::TableSchema* table_schema, bool enabled);

// The orders a schema names, under the names of the configuration and the
// directives (the same orders, kept apart by the modules that read them).
config::TableKeysOrder keys_order_of(schema::TableKeysOrder order);
comment_directive::SortMethod sort_method_of(schema::ArrayValuesOrder order);

}  // namespace varno::editor
