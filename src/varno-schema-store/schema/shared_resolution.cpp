/*
 * Resolves an entry held in a shared cell, list or map. A settled entry is used in place;
 * otherwise a private copy goes through `resolve_copy`, whose callback offers the resolved copy to
 * the container it came from. The container hands back the reference it replaced, and that
 * reference is logged only when there is one and the resolution is not kept for good. The caller
 * gets its result whether or not the container took the copy.
 */
#include "varno-schema-store/schema/shared_resolution.hpp"

#include "varno-schema-store/schema/write_back_log.hpp"

namespace varno::schema {

namespace {

// Resolves a copy of an entry; `store_back` stores a resolved copy into the
// slot and logs the reference it replaced, if it did, unless the store keeps
// the resolution for good.
template <class StoreBack>
ResolveResult resolve_copy(ReferableValueSchema entry, const SchemaPlace& place, SchemaSource& store,
                           StoreBack store_back) {
  // An entry resolved by the time it was copied has no reference to replace, so nothing is stored
  // or logged.
  if (entry.is_resolved()) return resolve_reference(entry, place, store);
  ResolveResult result = resolve_referable_at(entry, place, store);
  // A failure leaves the slot as it was, so a later call tries the reference again.
  if (!result) return result;
  if (entry.is_resolved()) store_back(store.keeps_resolution(place, entry), std::move(entry));
  return result;
}

}  // namespace

ResolveResult resolve_cell(const SchemaCellPtr& cell, const SchemaPlace& place, SchemaSource& store) {
  if (const ReferableValueSchema* settled = cell->settled()) return resolve_reference(*settled, place, store);
  return resolve_copy(cell->snapshot(), place, store, [&](bool kept, ReferableValueSchema resolved) {
    if (std::optional<ReferenceSchema> replaced = cell->store_resolution(std::move(resolved), kept);
        replaced && !kept) {
      store.write_back_log().record(cell, std::move(*replaced));
    }
  });
}

ResolveResult resolve_list_member(const MemberListPtr& list, std::size_t index, const SchemaPlace& place,
                                  SchemaSource& store) {
  if (const std::vector<ReferableValueSchema>* settled = list->settled()) {
    // An index past the end is a successful empty answer, not an error.
    if (index >= settled->size()) return std::optional<CurrentSchema>();
    return resolve_reference((*settled)[index], place, store);
  }
  std::optional<ReferableValueSchema> member = list->at(index);
  if (!member) return std::optional<CurrentSchema>();
  return resolve_copy(std::move(*member), place, store, [&](bool kept, ReferableValueSchema resolved) {
    if (std::optional<ReferenceSchema> replaced = list->store_resolution(index, std::move(resolved), kept);
        replaced && !kept) {
      store.write_back_log().record(list, index, std::move(*replaced));
    }
  });
}

ResolveResult resolve_map_entry(const PropertyMapPtr& map, std::string_view key, const SchemaPlace& place,
                                SchemaSource& store) {
  if (const ReferableValueSchema* settled = map->settled(key)) return resolve_reference(*settled, place, store);
  std::optional<PropertySchema> entry = map->find(key);
  if (!entry) return std::optional<CurrentSchema>();
  return resolve_copy(std::move(entry->schema), place, store, [&](bool kept, ReferableValueSchema resolved) {
    if (std::optional<ReferenceSchema> replaced = map->store_resolution(key, std::move(resolved), kept);
        replaced && !kept) {
      // The log gets its own string, since `key` is only a view of the caller's text.
      store.write_back_log().record(map, std::string(key), std::move(*replaced));
    }
  });
}

}  // namespace varno::schema
