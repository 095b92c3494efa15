#pragma once
// What one validation run needs of the schema side: the resolutions of
// subschema entries, member lists, properties and configured sub-schemas into
// the schema in force at the place they stand, on the run's schema context.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "config/enums.hpp"
#include "varno-accessor/accessor.hpp"
#include "varno-schema-store/schema_context.hpp"
#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema/document_schema.hpp"
#include "varno-schema-store/schema/schema_source.hpp"
#include "varno-schema-store/schema/shared_resolution.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-schema-store/schema/schema_view.hpp"
#include "varno-schema-store/schema/value_type.hpp"

namespace varno::validate {

using schema::CurrentSchema;
using schema::DocumentSchema;

// The run's schema context, shared with the schema model, the store and the
// editor: the document's schema, its source schema with the configured
// sub-schemas, the store, the in-progress set and the run's settings.
using schema_store::SchemaContext;

inline bool has_sub_schemas(const SchemaContext& context) {
  return context.source_schema != nullptr && !context.source_schema->sub_schemas.empty();
}

// What resolving one entry gives: a store error's message, no schema, or the
// schema in force there (owned, or borrowed from the run's resolution memo,
// which keeps it for the whole run).
struct Resolution {
  std::variant<std::monostate, CurrentSchema, std::string, const CurrentSchema*> value;

  const CurrentSchema* schema() const {
    if (const auto* borrowed = std::get_if<const CurrentSchema*>(&value)) return *borrowed;
    return std::get_if<CurrentSchema>(&value);
  }
  const std::string* error() const { return std::get_if<std::string>(&value); }
};

// One shared subschema entry, resolved at the schema that holds it.
Resolution resolve_cell(const schema::SchemaCellPtr& cell, const CurrentSchema& referrer, SchemaContext& context);
// The entry under `key` of a property map (or a pattern map, by pattern text).
Resolution resolve_property(const schema::PropertyMapPtr& map, std::string_view key, const CurrentSchema& referrer,
                            SchemaContext& context);
// The same for a key of the map whose hash (PropertyMap::hash_of) is at hand.
Resolution resolve_property(const schema::PropertyMapPtr& map, std::string_view key, std::size_t key_hash,
                            const CurrentSchema& referrer, SchemaContext& context);

// The members of a combinator as schemas in force, with the store errors of
// those that did not resolve; none while the same list is being resolved.
// The member list is shared with the run's resolution memo.
struct ResolvedMembers {
  std::shared_ptr<const std::vector<CurrentSchema>> list;  // never null
  std::vector<std::string> errors;

  const std::vector<CurrentSchema>& schemas() const { return *list; }
};
std::optional<ResolvedMembers> resolve_members(const schema::MemberListPtr& list, const CurrentSchema& referrer,
                                               SchemaContext& context);

// The configured sub-schema for `path` unless it is in force already; a
// store error's message when it cannot be loaded.
Resolution subschema_for(SchemaContext& context, std::span<const accessor::Accessor> path,
                         const CurrentSchema* in_force);

// The configured level of a deprecation finding for the value at `path`
// whose schema in force is `schema`; none when nothing is configured.
std::optional<config::SeverityLevel> configured_deprecated_level(const SchemaContext& context,
                                                                 const CurrentSchema& in_force,
                                                                 std::span<const accessor::Accessor> path);

}  // namespace varno::validate
