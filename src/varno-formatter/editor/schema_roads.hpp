#pragma once
// Where the editor's ordering settings meet schemas: the configuration's
// per-schema switches and overrides. Both are kept per schema URI, so they
// apply only at places where a schema is in force, or under a document that
// has a root schema. Until the schema model and store join the editor, no
// schema is in force anywhere: no override applies and only the configuration's
// global `[schema]` switches count.
//
// The other schema steps of the edits (configured sub-schemas, one-of, any-of
// and all-of members chosen by validation, property, pattern-property,
// additional-property and item schemas, and the `x-varno-*` ordering keys) are
// marked where they join, at the `CurrentSchema` arguments of the edits.

#include <optional>

#include "config/enums.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-formatter/editor/edit_context.hpp"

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

}  // namespace varno::editor
