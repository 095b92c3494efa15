/*
 * Counts the entries reachable from a schema entry by recursive descent. The entry visitor counts
 * itself, stops at an entry that is still a reference, and otherwise hands the nested parts to
 * helpers that come back to the same visitor one level deeper. One counter is shared by the whole
 * walk, so an entry reachable by two paths counts twice.
 */
#include "schema_walk.hpp"

#include "platform/internal_error.hpp"

namespace varno::schema::testing {

namespace {

struct Walk {
  std::size_t visited = 0;

  void entry(const ReferableValueSchema& entry, int depth) {
    // The root has depth 0 and each nested entry adds one, so depth 1000 still passes and 1001
    // fails. The limit also ends the recursion if resolved entries ever form a cycle.
    if (depth > 1000) platform::internal_failure("a schema read from JSON nests beyond its text");
    ++visited;
    const ResolvedSchema* resolved = entry.as_resolved();
    // An unresolved reference has been counted by now but is not followed.
    if (resolved == nullptr) return;
    const ValueSchema& schema = *resolved->value_schema;
    if (const SchemaCombinators* parts = schema.combinators()) {
      members(parts->one_of.get(), depth);
      members(parts->any_of.get(), depth);
      members(parts->all_of.get(), depth);
      if (parts->not_schema) cell(parts->not_schema->schema, depth);
    }
    // `members` returns at once on null, so a schema that is no combinator needs no check here.
    members(schema.as_combinator(), depth);
    if (const ArraySchema* array = schema.as_array()) {
      cell(array->items, depth);
      cell(array->contains, depth);
      cell(array->additional_items_schema, depth);
      cell(array->unevaluated_items_schema, depth);
      if (array->prefix_items) {
        for (const SchemaCellPtr& item : *array->prefix_items) cell(item, depth);
      }
      conditional(array->if_then_else, depth);
    }
    if (const TableSchema* table = schema.as_table()) {
      for (const auto& [key, property] : table->properties->snapshot()) this->entry(property.schema, depth + 1);
      if (table->pattern_properties) {
        for (const auto& [key, property] : table->pattern_properties->snapshot()) this->entry(property.schema, depth + 1);
      }
      cell(table->additional_properties_schema, depth);
      cell(table->unevaluated_properties_schema, depth);
      cell(table->property_names, depth);
      if (table->dependent_schemas) {
        for (const auto& [key, schema_cell] : *table->dependent_schemas) cell(schema_cell, depth);
      }
      conditional(table->if_then_else, depth);
    }
  }

  void cell(const SchemaCellPtr& cell, int depth) {
    // An empty cell adds nothing to the count.
    if (cell) entry(cell->snapshot(), depth + 1);
  }

  void conditional(const std::optional<IfThenElseSchema>& parts, int depth) {
    if (!parts) return;
    cell(parts->if_schema, depth);
    cell(parts->then_schema, depth);
    cell(parts->else_schema, depth);
  }

  void members(const CombinatorFields* combinator, int depth) {
    if (combinator == nullptr) return;
    for (const ReferableValueSchema& member : combinator->schemas->snapshot()) entry(member, depth + 1);
    if (combinator->not_schema) cell(combinator->not_schema->schema, depth);
    conditional(combinator->if_then_else, depth);
  }
};

}  // namespace

std::size_t walk_schema(const ReferableValueSchema& entry) {
  Walk walk;
  walk.entry(entry, 0);
  return walk.visited;
}

}  // namespace varno::schema::testing
