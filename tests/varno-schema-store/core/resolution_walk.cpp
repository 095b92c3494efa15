/*
 * Visits the schemas reachable from one current schema, resolves the references on the way, and
 * gathers errors and a count instead of stopping at the first failure. Control starts in
 * current(), which passes single slots to cell() and member lists to members(); what they resolve
 * to comes back to current() one level deeper, through result() or resolve_members(). The sets of
 * slots and seen schemas are shared by the whole walk and are marked before going down, which ends
 * cycles. They are not cleared, so a second walk with the same object skips what the first one
 * met.
 */
#include "resolution_walk.hpp"

#include "varno-schema-store/schema/member_resolution.hpp"
#include "varno-schema-store/schema/schema_view.hpp"
#include "varno-schema-store/schema/shared_resolution.hpp"
#include "varno-schema-store/schema/table_property_access.hpp"

namespace varno::schema_store::testing {

// An error is kept and the walk goes on, an empty result is neither an error nor counted, and a
// schema is counted before current() decides whether to walk it.
void ResolutionWalk::result(schema::ResolveResult outcome, int depth) {
  if (!outcome) {
    errors.push_back(std::move(outcome.error()));
    return;
  }
  if (!*outcome) return;
  ++resolved;
  current(**outcome, depth + 1);
}

// The slot is marked before it is resolved, so a cycle that comes back to it stops here. The first
// place to reach a slot decides its scope; later ones are not tried.
void ResolutionWalk::cell(const schema::SchemaCellPtr& slot, const schema::CurrentSchema& at, int depth) {
  if (slot && slots.insert(slot.get()).second) result(schema::resolve_cell(slot, schema::SchemaPlace::of(at), store), depth);
}

void ResolutionWalk::conditional(const std::optional<schema::IfThenElseSchema>& parts, const schema::CurrentSchema& at,
                                 int depth) {
  if (!parts) return;
  cell(parts->if_schema, at, depth);
  cell(parts->then_schema, at, depth);
  cell(parts->else_schema, at, depth);
}

void ResolutionWalk::members(const schema::CombinatorFields* combinator, const schema::CurrentSchema& at, int depth) {
  if (combinator == nullptr) return;
  if (slots.insert(combinator->schemas.get()).second) resolve_members(combinator->schemas, at, depth);
  if (combinator->not_schema) cell(combinator->not_schema->schema, at, depth);
  conditional(combinator->if_then_else, at, depth);
}

// Members that resolve are walked even if others in the list fail. Nothing is collected for a list
// that is already being resolved.
void ResolutionWalk::resolve_members(const schema::MemberListPtr& list, const schema::CurrentSchema& at, int depth) {
  auto collected = schema::resolve_current_schema_collecting_errors(list, schema::SchemaPlace::of(at), store, *in_progress);
  if (!collected) return;
  for (schema::StoreError& error : collected->errors) errors.push_back(std::move(error));
  for (const schema::CurrentSchema& member : collected->schemas) {
    ++resolved;
    current(member, depth + 1);
  }
}

// The depth is tested first, so a schema beyond the limit is not marked and can still be walked if
// another slot reaches it at a lower depth. With the limit of 12, depth 12 is walked and 13 is
// not.
void ResolutionWalk::current(const schema::CurrentSchema& at, int depth) {
  if (depth > max_depth || !seen.insert(at.value_schema.get()).second) return;
  const schema::ValueSchema& value = *at.value_schema;
  (void)schema::value_type_text(schema::schema_view_value_type(value));
  (void)schema::schema_view_deprecation(value);
  members(value.as_combinator(), at, depth);
  if (const schema::SchemaCombinators* parts = value.combinators()) {
    members(parts->one_of.get(), at, depth);
    members(parts->any_of.get(), at, depth);
    members(parts->all_of.get(), at, depth);
    if (parts->not_schema) cell(parts->not_schema->schema, at, depth);
  }
  if (const schema::ArraySchema* array = value.as_array()) {
    cell(array->items, at, depth);
    cell(array->contains, at, depth);
    cell(array->additional_items_schema, at, depth);
    cell(array->unevaluated_items_schema, at, depth);
    if (array->prefix_items) {
      for (const schema::SchemaCellPtr& item : *array->prefix_items) cell(item, at, depth);
    }
    conditional(array->if_then_else, at, depth);
  }
  if (const schema::TableSchema* table = value.as_table()) {
    const schema::SchemaPlace place = schema::SchemaPlace::of(at);
    // The map is marked as a whole and its entries are resolved by key, so they don't pass through
    // cell().
    if (slots.insert(table->properties.get()).second) {
      for (const std::string& key : schema::table_property_keys(*table)) {
        result(schema::resolve_property(*table, key, place, store), depth);
      }
    }
    if (table->pattern_properties && slots.insert(table->pattern_properties.get()).second) {
      for (const std::string& pattern : table->pattern_properties->keys()) {
        result(schema::resolve_pattern_property(*table, pattern, place, store), depth);
      }
    }
    cell(table->additional_properties_schema, at, depth);
    cell(table->unevaluated_properties_schema, at, depth);
    cell(table->property_names, at, depth);
    if (table->dependent_schemas && slots.insert(table->dependent_schemas.get()).second) {
      for (const auto& [key, slot] : *table->dependent_schemas) cell(slot, at, depth);
    }
    conditional(table->if_then_else, at, depth);
  }
}

}  // namespace varno::schema_store::testing
