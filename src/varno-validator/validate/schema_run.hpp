#pragma once
// What one validation run shares and needs of the schema side: the document
// schema and the store it came from, the configured sub-schemas, the strict
// and deprecation settings of the run, and the run's record of what it is
// validating where; and the resolutions of subschema entries, member lists
// and properties into the schema in force at the place they stand.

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
#include "varno-schema-store/schema/current_schema.hpp"
#include "varno-schema-store/schema/document_schema.hpp"
#include "varno-schema-store/schema/schema_source.hpp"
#include "varno-schema-store/schema/shared_resolution.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-schema-store/schema/value_type.hpp"

namespace varno::validate {

using schema::CurrentSchema;
using schema::DocumentSchema;

// A configured sub-schema: the value or table at the places `pattern`
// matches is validated against the root of the schema document `uri`.
struct SubSchema {
  std::vector<accessor::SchemaAccessor> pattern;
  schema::UrlPtr uri;
  std::optional<bool> strict;
};

// What the run is validating where: a value schema at a place (the hash of
// an accessor path), or a member list being resolved.
class InProgressSet {
 public:
  using Key = std::pair<const void*, std::uint64_t>;

  class Guard {
   public:
    Guard(InProgressSet& set, Key key) : set_(&set), key_(key) {}
    Guard(Guard&& other) noexcept : set_(std::exchange(other.set_, nullptr)), key_(other.key_) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (set_) set_->entries_.erase(key_);
    }

   private:
    InProgressSet* set_;
    Key key_;
  };

  // None when the key is in the set already.
  std::optional<Guard> try_enter(const void* identity, std::uint64_t place);

 private:
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<const void*>{}(key.first) ^ (key.second * 0x9e3779b97f4a7c15ULL);
    }
  };
  std::unordered_set<Key, KeyHash> entries_;
};

struct SchemaContext {
  // The document schema chosen for the whole document; null without one.
  const DocumentSchema* root_schema = nullptr;
  // Where the run's references load their documents from.
  schema::SchemaSource* store = nullptr;
  // The configured sub-schemas by the places they apply to.
  std::vector<SubSchema> sub_schemas;
  // The document directive's `schema.strict`.
  std::optional<bool> strict;
  // The configuration's `schema.strict`.
  std::optional<bool> store_strict;
  // The configured level of findings on deprecated values.
  std::optional<config::SeverityLevel> deprecation_level;
  InProgressSet in_progress;
};

// What resolving one entry gives: a store error's message, no schema, or the
// schema in force there.
struct Resolution {
  std::variant<std::monostate, CurrentSchema, std::string> value;

  const CurrentSchema* schema() const { return std::get_if<CurrentSchema>(&value); }
  const std::string* error() const { return std::get_if<std::string>(&value); }
};

// One shared subschema entry, resolved at the schema that holds it.
Resolution resolve_cell(const schema::SchemaCellPtr& cell, const CurrentSchema& referrer, SchemaContext& context);
// The entry under `key` of a property map (or a pattern map, by pattern text).
Resolution resolve_property(const schema::PropertyMapPtr& map, std::string_view key, const CurrentSchema& referrer,
                            SchemaContext& context);

// The members of a combinator as schemas in force, with the store errors of
// those that did not resolve; none while the same list is being resolved.
struct ResolvedMembers {
  std::vector<CurrentSchema> schemas;
  std::vector<std::string> errors;
};
std::optional<ResolvedMembers> resolve_members(const schema::MemberListPtr& list, const CurrentSchema& referrer,
                                               SchemaContext& context);

// The configured sub-schema for `path` unless it is in force already; a
// store error's message when it cannot be loaded.
Resolution subschema_for(SchemaContext& context, std::span<const accessor::Accessor> path,
                         const CurrentSchema* in_force);

// The value type a schema stands for, looking through resolved combinator
// members (an unresolved one, or one leading back to a schema on the way,
// counts as an empty any-of).
schema::ValueType schema_view_value_type(const schema::ValueSchema& value_schema);
// Whether a schema is deprecated, looking through combinator members the
// same way.
schema::Deprecation schema_view_deprecation(const schema::ValueSchema& value_schema);

// The configured level of a deprecation finding for the value at `path`
// whose schema in force is `schema`; none when nothing is configured.
std::optional<config::SeverityLevel> configured_deprecated_level(const SchemaContext& context,
                                                                 const CurrentSchema& in_force,
                                                                 std::span<const accessor::Accessor> path);

}  // namespace varno::validate
