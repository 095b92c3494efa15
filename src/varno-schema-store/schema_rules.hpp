#pragma once
// The rules a configuration sets for one schema, looked up for the schema in
// force at a value: its deprecation level and ordering switches, and the
// override that fits the value's path best. A schema with no rules of its own
// falls back on those of the document's root schema, except for overrides.

#include <span>
#include <vector>

#include "varno-accessor/accessor.hpp"
#include "varno-schema-store/schema/accessor_pattern_lookup.hpp"
#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema_entry.hpp"
#include "varno-schema-store/source_schema.hpp"

namespace varno::schema_store {

// The override whose pattern fits the path with the most exact steps; the
// first of those on a tie; none when no pattern fits.
template <class Override>
const Override* best_matching_override(const std::vector<Override>& overrides,
                                       std::span<const accessor::Accessor> path) {
  return schema::best_pattern_match(overrides, path,
                                    [](const Override& candidate) -> const auto& { return candidate.pattern; });
}

// The URI of the schema's document without its fragment.
platform::Url schema_uri_without_fragment(const schema::CurrentSchema& current);

// Each takes the run's source schema, none when the document has none.
const SchemaOverrides* find_schema_lint_overrides(const SourceSchema* source, const schema::CurrentSchema& current);
const config::SchemaLintRules* find_schema_lint_rules(const SourceSchema* source,
                                                      const schema::CurrentSchema& current);
const config::SchemaFormatRules* find_schema_format_rules(const SourceSchema* source,
                                                          const schema::CurrentSchema* current);
// The `table-keys-order` and `array-values-order` overrides for the value at `path`.
const OrderOverride<config::TableKeysOrder>* find_table_keys_order_override(
    const SourceSchema* source, const schema::CurrentSchema* current, std::span<const accessor::Accessor> path);
const OrderOverride<config::ArrayValuesOrder>* find_array_values_order_override(
    const SourceSchema* source, const schema::CurrentSchema* current, std::span<const accessor::Accessor> path);

}  // namespace varno::schema_store
