#include "varno-validator/validate/schema_run.hpp"

#include "varno-schema-store/schema/member_resolution.hpp"
#include "varno-schema-store/schema_rules.hpp"

namespace varno::validate {
namespace {

Resolution resolution_of(schema::ResolveResult result) {
  if (!result) return {std::move(result).error().message()};
  if (!result->has_value()) return {};
  return {std::move(**result)};
}

}  // namespace

Resolution resolve_cell(const schema::SchemaCellPtr& cell, const CurrentSchema& referrer, SchemaContext& context) {
  if (!cell) return {};
  return resolution_of(schema::resolve_cell(cell, schema::SchemaPlace::of(referrer), *context.store));
}

Resolution resolve_property(const schema::PropertyMapPtr& map, std::string_view key, const CurrentSchema& referrer,
                            SchemaContext& context) {
  return resolution_of(schema::resolve_map_entry(map, key, schema::SchemaPlace::of(referrer), *context.store));
}

std::optional<ResolvedMembers> resolve_members(const schema::MemberListPtr& list, const CurrentSchema& referrer,
                                               SchemaContext& context) {
  std::optional<schema::MemberSchemas> resolved = schema::resolve_current_schema_collecting_errors(
      list, schema::SchemaPlace::of(referrer), *context.store, *context.in_progress);
  if (!resolved) return std::nullopt;
  ResolvedMembers members{std::move(resolved->schemas), {}};
  members.errors.reserve(resolved->errors.size());
  for (const schema::StoreError& error : resolved->errors) members.errors.push_back(error.message());
  return members;
}

Resolution subschema_for(SchemaContext& context, std::span<const accessor::Accessor> path,
                         const CurrentSchema* in_force) {
  auto found = context.get_subschema(path, in_force);
  if (!found) return {std::move(found).error().message()};
  if (!*found) return {};
  return {std::move(**found)};
}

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
