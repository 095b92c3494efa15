#pragma once
// Resolves every reference reachable from a current schema: combinator
// members, properties and pattern properties, items and the other subschema
// slots, a bounded number of levels deep. Each slot is resolved once and each
// schema it yields is walked once, so the work is linear in the schemas met
// however often they refer to each other. The views are asked of every
// schema met.

#include <unordered_set>
#include <vector>

#include "varno-schema-store/schema/in_progress_set.hpp"
#include "varno-schema-store/schema/reference_resolution.hpp"

namespace varno::schema_store::testing {

struct ResolutionWalk {
  explicit ResolutionWalk(schema::SchemaSource& source) : store(source) {}

  schema::SchemaSource& store;
  int max_depth = 12;
  std::shared_ptr<schema::InProgressSet> in_progress = schema::InProgressSet::create();
  std::unordered_set<const void*> seen;   // schemas walked
  std::unordered_set<const void*> slots;  // member lists, cells and property maps resolved
  std::vector<schema::StoreError> errors;
  std::size_t resolved = 0;

  void current(const schema::CurrentSchema& at, int depth = 0);
  void result(schema::ResolveResult resolved, int depth);

 private:
  void cell(const schema::SchemaCellPtr& slot, const schema::CurrentSchema& at, int depth);
  void conditional(const std::optional<schema::IfThenElseSchema>& parts, const schema::CurrentSchema& at, int depth);
  void members(const schema::CombinatorFields* combinator, const schema::CurrentSchema& at, int depth);
  void resolve_members(const schema::MemberListPtr& list, const schema::CurrentSchema& at, int depth);
};

}  // namespace varno::schema_store::testing
