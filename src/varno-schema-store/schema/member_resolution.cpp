/*
 * Resolves the members of a shared list one after another and gathers schemas and errors side by
 * side, so one failing member does not stop the rest. A list whose members are settled is read in
 * place; otherwise the work is done on a snapshot, and members that turned from reference to
 * resolved schema are stored back into the list by index. The store decides whether such a result
 * is kept, and one that is not goes into its write-back log with the reference it replaced.
 */
#include "varno-schema-store/schema/member_resolution.hpp"

#include "varno-schema-store/schema/write_back_log.hpp"

namespace varno::schema {

std::optional<MemberSchemas> resolve_current_schema_collecting_errors(const MemberListPtr& list,
                                                                      const SchemaPlace& place, SchemaSource& store,
                                                                      InProgressSet& in_progress) {
  // Held until the function returns, so the list counts as in progress while its members are
  // resolved.
  const std::optional<InProgressGuard> guard = in_progress.try_enter(list);
  if (!guard) return std::nullopt;
  MemberSchemas result;
  if (const std::vector<ReferableValueSchema>* settled = list->settled()) {
    // Every member is resolved for good: read in place, nothing to store.
    result.schemas.reserve(settled->size());
    for (const ReferableValueSchema& member : *settled) {
      ResolveResult resolved = resolve_reference(member, place, store);
      if (!resolved) {
        result.errors.push_back(std::move(resolved.error()));
      } else if (*resolved) {
        result.schemas.push_back(std::move(**resolved));
      }
    }
    return result;
  }
  std::vector<ReferableValueSchema> members = list->snapshot();
  result.schemas.reserve(members.size());
  for (std::size_t index = 0; index < members.size(); ++index) {
    ReferableValueSchema& member = members[index];
    // Noted before resolving, because resolve_referable_at may overwrite the member with its
    // target.
    const bool was_reference = !member.is_resolved();
    ResolveResult resolved =
        was_reference ? resolve_referable_at(member, place, store) : resolve_reference(member, place, store);
    if (!resolved) {
      result.errors.push_back(std::move(resolved.error()));
      continue;
    }
    // A member can give a schema and still be a reference, for example a "$dynamicRef", whose
    // target depends on the scopes; such a member is not stored.
    if (was_reference && member.is_resolved()) {
      const bool kept = store.keeps_resolution(place, member);
      if (std::optional<ReferenceSchema> replaced = list->store_resolution(index, member, kept); replaced && !kept) {
        store.write_back_log().record(list, index, std::move(*replaced));
      }
    }
    // A member that finds nothing without an error is dropped too, so positions in the result need
    // not match member indexes.
    if (*resolved) result.schemas.push_back(std::move(**resolved));
  }
  return result;
}

std::optional<std::vector<CurrentSchema>> resolve_current_schema(const MemberListPtr& list, const SchemaPlace& place,
                                                                 SchemaSource& store, InProgressSet& in_progress) {
  std::optional<MemberSchemas> resolved = resolve_current_schema_collecting_errors(list, place, store, in_progress);
  if (!resolved) return std::nullopt;
  return std::move(resolved->schemas);
}

}  // namespace varno::schema
