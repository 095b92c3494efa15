// Joining a value schema with further all-of members, as a root reference
// kept for each use and the validator's combined checks need.

#include "varno-schema-store/schema/document_schema.hpp"

namespace varno::schema {

ValueSchemaPtr value_schema_with_all_of(const ValueSchemaPtr& schema, std::vector<ReferableValueSchema> members) {
  auto joined = std::make_shared<ValueSchema>(ValueSchema::Kind::AllOf);
  AllOfSchema& all_of = *joined->as_mutable<AllOfSchema>();
  all_of.synthesized = true;
  if (schema->combinators() == nullptr) {
    members.insert(members.begin(), resolved_value_schema(schema));
    all_of.schemas = make_member_list(std::move(members));
    return joined;
  }
  auto copy = std::make_shared<ValueSchema>(*schema);
  SchemaCombinators& parts = *copy->combinators();
  if (parts.all_of) {
    auto previous = std::make_shared<ValueSchema>(ValueSchema::Kind::AllOf);
    *previous->as_mutable<AllOfSchema>() = *parts.all_of;
    members.insert(members.begin(), resolved_value_schema(std::move(previous)));
  } else {
    all_of.joins_reference_siblings = true;
  }
  all_of.schemas = make_member_list(std::move(members));
  parts.all_of = std::make_shared<const AllOfSchema>(std::move(*joined->as_mutable<AllOfSchema>()));
  return copy;
}

}  // namespace varno::schema
