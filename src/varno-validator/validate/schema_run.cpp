/*
 * Turns the subschema entries, properties, member lists and configured sub-schemas that validation
 * meets into the schemas in force there. Single entries and properties share one path: a small
 * lambda asks the store, and a common helper decides whether the run's memo can answer instead.
 * Member lists follow the same find, resolve and store steps on their own, because they also
 * gather errors and depend on the in-progress set. The memo hangs on the schema context, so calls
 * made with the same context share what was kept. The last function settles the level of a
 * deprecation finding from the configuration.
 */
#include "varno-validator/validate/schema_run.hpp"

#include "varno-schema-store/schema/member_resolution.hpp"
#include "varno-schema-store/schema_rules.hpp"

namespace varno::validate {
namespace {

// Flattens two layers into one: a store error becomes its message, a success without a schema
// becomes the empty state, and a found schema is moved in, so the caller owns it.
Resolution resolution_of(schema::ResolveResult result) {
  if (!result) return {std::move(result).error().message()};
  if (!result->has_value()) return {};
  return {std::move(**result)};
}

// The memo is made on first use, so a context may arrive without one. The reference stays good
// only while the context keeps the same memo.
schema::ResolutionMemo& memo_of(SchemaContext& context) {
  if (!context.resolutions) context.resolutions = std::make_shared<schema::ResolutionMemo>();
  return *context.resolutions;
}

// The answer kept for the entry at this place, else `resolve()`'s, kept
// when the entry was looked up there before and is no store error.
template <class Slot, class Resolve>
Resolution remembered(SchemaContext& context, const std::shared_ptr<Slot>& slot, std::string_view key,
                      std::size_t key_hash, const CurrentSchema& referrer, Resolve resolve) {
  schema::ResolutionMemo& memo = memo_of(context);
  // The version is read once, before resolving, and the same number goes to the lookup and the
  // store. The answer is thus filed under the registry state it was looked up with, even if
  // resolving changes that state.
  const std::uint64_t version = context.store->resource_registry_version();
  const auto lookup = memo.find(slot.get(), key, key_hash, referrer, version);
  const std::optional<CurrentSchema>* kept = lookup.kept;
  // A null pointer means nothing is kept, while a pointer to an empty optional means the entry is
  // known to have no schema. Mixing the two up would resolve schemaless entries again on each
  // visit.
  if (kept == nullptr) {
    schema::ResolveResult result = resolve();
    // For one entry under an unchanged version, the first visit returns an owned schema and keeps
    // nothing, the second resolves again and keeps the answer, and the third is served from the
    // memo. Entries met once therefore cost no storage.
    if (!lookup.seen) return resolution_of(std::move(result));
    if (!result) return {std::move(result).error().message()};
    kept = &memo.store(lookup, slot, key, referrer, version, std::move(*result));
  }
  if (!kept->has_value()) return {};
  // The schema is lent, not copied: the pointer leads into the memo's own entry.
  return {&**kept};
}

}  // namespace

Resolution resolve_cell(const schema::SchemaCellPtr& cell, const CurrentSchema& referrer, SchemaContext& context) {
  if (!cell) return {};
  // A cell is a single entry, so its address is enough to tell it apart and the key and hash are
  // left blank. The lambda captures by reference, which is fine because it runs before this call
  // returns.
  return remembered(context, cell, {}, 0, referrer, [&] {
    return schema::resolve_cell(cell, schema::SchemaPlace::of(referrer), *context.store);
  });
}

Resolution resolve_property(const schema::PropertyMapPtr& map, std::string_view key, const CurrentSchema& referrer,
                            SchemaContext& context) {
  // The map is dereferenced here, so unlike a cell it must not be null.
  return resolve_property(map, key, map->hash_of(key), referrer, context);
}

Resolution resolve_property(const schema::PropertyMapPtr& map, std::string_view key, std::size_t key_hash,
                            const CurrentSchema& referrer, SchemaContext& context) {
  return remembered(context, map, key, key_hash, referrer, [&] {
    return schema::resolve_map_entry(map, key, schema::SchemaPlace::of(referrer), *context.store);
  });
}

std::optional<ResolvedMembers> resolve_members(const schema::MemberListPtr& list, const CurrentSchema& referrer,
                                               SchemaContext& context) {
  schema::ResolutionMemo& memo = memo_of(context);
  const std::uint64_t version = context.store->resource_registry_version();
  const auto lookup = memo.find_members(list.get(), referrer, version);
  if (lookup.kept) {
    // Resolving the list while it is being resolved further up gives nothing.
    if (context.in_progress->under_way(list.get())) return std::nullopt;
    // The errors are empty because only lists that resolved without any are kept.
    return ResolvedMembers{*lookup.kept, {}};
  }
  std::optional<schema::MemberSchemas> resolved = schema::resolve_current_schema_collecting_errors(
      list, schema::SchemaPlace::of(referrer), *context.store, *context.in_progress);
  if (!resolved) return std::nullopt;
  ResolvedMembers members{std::make_shared<const std::vector<CurrentSchema>>(std::move(resolved->schemas)), {}};
  members.errors.reserve(resolved->errors.size());
  for (const schema::StoreError& error : resolved->errors) members.errors.push_back(error.message());
  // A list with errors is left out, since the memo holds only schemas: a later visit served from
  // it would lose the messages. Such a list is resolved again each time.
  if (lookup.seen && members.errors.empty()) memo.store_members(lookup, list, referrer, version, members.list);
  return members;
}

Resolution subschema_for(SchemaContext& context, std::span<const accessor::Accessor> path,
                         const CurrentSchema* in_force) {
  auto found = context.get_subschema(path, in_force);
  if (!found) return {std::move(found).error().message()};
  if (!*found) return {};
  return {std::move(**found)};
}

// The first source with an answer wins. A matching override ends the search, while rules that
// leave the deprecation level unset fall through to the context's level, which may itself be
// unset.
std::optional<config::SeverityLevel> configured_deprecated_level(const SchemaContext& context,
                                                                 const CurrentSchema& in_force,
                                                                 std::span<const accessor::Accessor> path) {
  // The schema's own overrides by path first, then its rules (or the root
  // schema's), then the configuration's fallback held by the context.
  if (const schema_store::SchemaOverrides* overrides =
          schema_store::find_schema_lint_overrides(context.source_schema, in_force)) {
    if (const auto* found = schema_store::best_matching_override(overrides->deprecated, path)) return found->level;
  }
  if (const config::SchemaLintRules* rules = schema_store::find_schema_lint_rules(context.source_schema, in_force)) {
    if (rules->deprecated) return rules->deprecated;
  }
  return context.deprecation_level;
}

}  // namespace varno::validate
