#pragma once
// Shared entries yield the schema in force at a place, resolving a reference
// on first use: the entry is copied out, the copy resolved with no lock held,
// and a resolved copy stored back unless another resolution came first. Each
// stored resolution is logged with the store, which puts the reference back
// when it is released, unless the store keeps it for good (see
// `SchemaSource::keeps_resolution`).

#include <string_view>

#include "varno-schema-store/schema/reference_resolution.hpp"

namespace varno::schema {

// One shared entry ("not", "items", "if", a property-name schema, ...).
ResolveResult resolve_cell(const SchemaCellPtr& cell, const SchemaPlace& place, SchemaSource& store);

// The member at `index` of a shared member list.
ResolveResult resolve_list_member(const MemberListPtr& list, std::size_t index, const SchemaPlace& place,
                                  SchemaSource& store);

// The entry under `key` of a shared property map; none when the map has no
// such key.
ResolveResult resolve_map_entry(const PropertyMapPtr& map, std::string_view key, const SchemaPlace& place,
                                SchemaSource& store);

}  // namespace varno::schema
