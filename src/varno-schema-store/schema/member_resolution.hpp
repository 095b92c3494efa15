#pragma once
// The current schemas of all members of a shared member list ("allOf",
// "anyOf", "oneOf"), with the errors met on the way; the list is guarded in
// the run's in-progress set, so a list reached again through its own members
// gives nothing.

#include <optional>
#include <vector>

#include "varno-schema-store/schema/in_progress_set.hpp"
#include "varno-schema-store/schema/reference_resolution.hpp"

namespace varno::schema {

struct MemberSchemas {
  std::vector<CurrentSchema> schemas;  // in member order; failing members left out
  std::vector<StoreError> errors;      // in the order met
};

// None when the list is already being resolved further up in the run.
std::optional<MemberSchemas> resolve_current_schema_collecting_errors(const MemberListPtr& list,
                                                                      const SchemaPlace& place, SchemaSource& store,
                                                                      InProgressSet& in_progress);

// The same without the errors.
std::optional<std::vector<CurrentSchema>> resolve_current_schema(const MemberListPtr& list, const SchemaPlace& place,
                                                                 SchemaSource& store, InProgressSet& in_progress);

}  // namespace varno::schema
