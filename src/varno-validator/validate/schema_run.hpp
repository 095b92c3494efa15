#pragma once
// What one validation run needs of the schema side: the schema in force at a
// place (`CurrentSchema`), what the run shares (`SchemaContext`), and the
// resolution of subschema entries, member lists and properties into schemas
// in force.
//
// PROVISIONAL: these records and operations stand in for the schema
// context, reference resolution and schema views of the schema model until
// they land; they resolve entries that are already resolved and treat every
// reference as leading nowhere.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "config/enums.hpp"
#include "platform/url.hpp"
#include "varno-accessor/accessor.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-schema-store/schema/value_type.hpp"

namespace varno::validate {

// The schema in force at one place.
struct CurrentSchema {
  schema::ValueSchemaPtr value_schema;  // never null
  schema::SchemaNodePtr node;           // what it was built from; null once derived
  // The schema document it belongs to; null when unknown.
  std::shared_ptr<const platform::Url> schema_uri;
  // The strict setting of the configuration entry through which it was chosen.
  std::optional<bool> strict;
};

// The document schema chosen for the document as a whole.
struct DocumentSchema {
  std::shared_ptr<const platform::Url> uri;
  schema::ValueSchemaPtr value_schema;  // null when the root is no schema
  schema::SchemaNodePtr node;
  schema::StringFormats string_formats;  // "x-varno-string-formats"
  bool asserts_format = true;
  std::optional<bool> strict;
};

// The root schema in force of a document schema; none without a root.
std::optional<CurrentSchema> current_schema_of_document(const DocumentSchema& document);

// A configured sub-schema: the value or table at paths matching `pattern`
// is validated against it.
struct SubSchema {
  std::vector<accessor::SchemaAccessor> pattern;
  DocumentSchema document;
  std::optional<bool> strict;
};

// The set of what is being validated in one run: a value schema at a place.
class InProgressSet {
 public:
  class Guard {
   public:
    Guard(InProgressSet& set, std::pair<const void*, std::uint64_t> key) : set_(&set), key_(key) {}
    Guard(Guard&& other) noexcept : set_(std::exchange(other.set_, nullptr)), key_(other.key_) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (set_) set_->entries_.erase(key_);
    }

   private:
    InProgressSet* set_;
    std::pair<const void*, std::uint64_t> key_;
  };

  std::optional<Guard> try_enter(const void* identity, std::uint64_t path_hash);

 private:
  struct KeyHash {
    std::size_t operator()(const std::pair<const void*, std::uint64_t>& key) const {
      return std::hash<const void*>{}(key.first) ^ (key.second * 0x9e3779b97f4a7c15ULL);
    }
  };
  std::unordered_set<std::pair<const void*, std::uint64_t>, KeyHash> entries_;
};

struct SchemaContext {
  const DocumentSchema* root_schema = nullptr;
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

// One shared subschema entry, resolved relative to the schema that holds it.
Resolution resolve_cell(const schema::SchemaCellPtr& cell, const CurrentSchema& referrer, SchemaContext& context);
Resolution resolve_entry(const schema::ReferableValueSchema& entry, const CurrentSchema& referrer,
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

// The value type a schema stands for, looking through combinator members.
schema::ValueType schema_view_value_type(const schema::ValueSchema& value_schema);
// Whether a schema is deprecated, looking through combinator members.
schema::Deprecation schema_view_deprecation(const schema::ValueSchema& value_schema);

// `schema` joined with further all-of members: a new all-of around a
// combinator or boolean schema, else the kind's record with an all-of that
// holds its former one and then the members.
schema::ValueSchemaPtr with_all_of(const schema::ValueSchema& value_schema,
                                   std::vector<schema::ReferableValueSchema> members);

// The configured level of a deprecation finding for the value at `path`
// whose schema in force is `schema`; none when nothing is configured.
std::optional<config::SeverityLevel> configured_deprecated_level(const SchemaContext& context,
                                                                 const CurrentSchema& in_force,
                                                                 std::span<const accessor::Accessor> path);

}  // namespace varno::validate
