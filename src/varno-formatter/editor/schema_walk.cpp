/*
 * Finds the schema for a value by resolving references through the schema store and, at
 * combinators, by validating the value against the members in turn. A place is settled first by
 * its configured sub-schema, then by descending from combinator to chosen member until a plain
 * schema or a dead end is reached. Choices are cached in the context's walk state, and combinators
 * being passed are marked in a set there, so both are shared by every walk over that context.
 * Stepping down to keys or items does not settle combinators itself.
 */
#include "varno-formatter/editor/schema_walk.hpp"

#include <deque>

#include "varno-schema-store/schema/member_resolution.hpp"
#include "varno-schema-store/schema/shared_resolution.hpp"
#include "varno-schema-store/schema/table_property_access.hpp"
#include "varno-validator/validate/value.hpp"
#include "varno-validator/validate/value_kinds.hpp"

namespace varno::editor {
namespace {

using schema::ResolveResult;
using schema::SchemaPlace;

// The schema a resolution found; errors are dropped.
std::optional<CurrentSchema> found(ResolveResult result) {
  // Two layers are checked: the resolution may have failed, or succeeded without finding a schema.
  // Callers cannot tell these apart and go on to their next fallback.
  if (!result || !*result) return std::nullopt;
  return std::move(**result);
}

// Needs a context with `schema_context` set; it is not checked here.
schema::SchemaSource& store_of(const EditContext& context) { return *context.schema_context->store; }

}  // namespace

bool is_combinator(const CurrentSchema* schema) { return schema && schema->value_schema->is_combinator(); }

bool CombinatorDescent::enter(const CurrentSchema& combinator) {
  if (guards_.size() == kMaxCombinatorSteps) return false;
  // Entry is refused when this combinator is already in progress at the same path, which is what
  // stops a schema that refers to itself.
  std::optional<schema::InProgressGuard> guard =
      context_.walks.in_progress->try_enter_at_path(combinator.value_schema, path_);
  if (!guard) return false;
  guards_.push_back(std::move(*guard));
  return true;
}

bool validates(const EditContext& context, TreeValue value, std::span<const Accessor> path,
               const CurrentSchema& schema) {
  if (!context.validation) return false;
  validate::ValidationRun& run = *context.validation;
  // The run's path grows by one step per child and shrinks as they go.
  std::deque<validate::ChildPath> steps;
  // A deque leaves its elements in place as it grows, so the path taken from the last step stays
  // valid while the next one is added; a vector could move it.
  for (const Accessor& step : path) steps.emplace_back(steps.empty() ? run.root_path() : steps.back().path(), step);
  const validate::ValuePath& at = steps.empty() ? run.root_path() : steps.back().path();
  // Only whether the value matches is read.
  const validate::ValidationRun::VerdictScope verdict(run);
  const validate::ValidationResult result =
      value.table() && !value.value() ? validate::TableKind::validate(*value.table(), at, &schema, run)
                                      : validate::validate_value(*value.value(), at, &schema, run);
  return result.matches();
}

const SchemaWalkState::MemberChoice& choose_member(const EditContext& context, const CurrentSchema& combinator,
                                                   TreeValue value, const AccessorPath& path) {
  // The key holds the path's length, not its steps; the value's identity tells apart places of
  // equal depth.
  const SchemaWalkState::PlaceKey key{combinator.value_schema.get(), value.identity(), path.size()};
  auto& choices = context.walks.member_choices;
  if (const auto known = choices.find(key); known != choices.end()) return known->second;

  SchemaWalkState::MemberChoice choice;
  // Held in the cached choice so that the schema stays alive and its address in the key cannot
  // come to mean another schema.
  choice.combinator = combinator.value_schema;
  std::optional<std::vector<CurrentSchema>> members =
      schema::resolve_current_schema(combinator.value_schema->as_combinator()->schemas, SchemaPlace::of(combinator),
                                     store_of(context), *context.schema_context->in_progress);
  if (!members) {
    // Kept apart from "no member matched", which leaves `resolved` true and `member` empty. Both
    // outcomes are cached as well.
    choice.resolved = false;
  } else {
    for (CurrentSchema& member : *members) {
      // Order decides, for all three combinators: if the second and third members both accept the
      // value, the second is chosen and the third is never validated.
      if (!validates(context, value, path, member)) continue;
      choice.member = std::move(member);
      break;
    }
  }
  return choices.emplace(key, std::move(choice)).first->second;
}

PlaceSchema schema_at_place(const EditContext& context, const CurrentSchema* schema, TreeValue value,
                            const AccessorPath& path) {
  PlaceSchema place{schema, std::nullopt, true};
  if (!context.schema_context) return place;
  // The sub-schema is looked up once: the members met below keep the
  // sub-schema's document, and a member from another document would only
  // bring the sub-schema back.
  if (auto sub = context.schema_context->get_subschema(path, schema); sub && *sub) place.owned = std::move(**sub);
  // Declared outside the loop so that its guards last over the whole descent, including the
  // validation in `choose_member`. If A's member is B and B's member is A, the second entry of A
  // is refused.
  CombinatorDescent descent(context, path);
  while (is_combinator(place.get()) && descent.enter(*place.get())) {
    const SchemaWalkState::MemberChoice& choice = choose_member(context, *place.get(), value, path);
    if (!choice.resolved) {
      place.resolved = false;
      break;
    }
    // The combinator itself then remains the place's schema, so callers can still get one back
    // from here.
    if (!choice.member) break;
    // Copied, since the choice belongs to the cache and other places may read it again.
    place.owned = *choice.member;
  }
  return place;
}

std::optional<CurrentSchema> step_schema(const EditContext& context, const CurrentSchema& schema,
                                         const Accessor& step) {
  const SchemaPlace place = SchemaPlace::of(schema);
  if (const schema::TableSchema* table = schema.value_schema->as_table()) {
    if (!step.is_key()) return std::nullopt;
    // A property whose schema does not resolve counts as absent, so the patterns and then the
    // additional schema are still tried.
    if (auto property = found(schema::resolve_property(*table, step.key(), place, store_of(context)))) {
      return property;
    }
    if (table->pattern_properties) {
      for (const std::string& pattern : table->pattern_properties->keys()) {
        const platform::Regex* regex = context.walks.patterns.find_or_compile(pattern);
        // A pattern that does not compile is passed over like one that does not match.
        if (!regex || !regex->found_in(step.key())) continue;
        if (auto matched = found(schema::resolve_pattern_property(*table, pattern, place, store_of(context)))) {
          return matched;
        }
      }
    }
    if (table->additional_properties_schema) {
      return found(schema::resolve_cell(table->additional_properties_schema, place, store_of(context)));
    }
    return std::nullopt;
  }
  // The step is not examined here: one schema covers all items, so the index makes no difference.
  return items_schema(context, schema);
}

std::optional<CurrentSchema> property_schema(const EditContext& context, const CurrentSchema& schema,
                                             const std::string& key) {
  const schema::TableSchema* table = schema.value_schema->as_table();
  if (!table) return std::nullopt;
  const SchemaPlace place = SchemaPlace::of(schema);
  if (auto property = found(schema::resolve_property(*table, key, place, store_of(context)))) return property;
  // Pattern properties are left out, unlike in `step_schema`: a key that only a pattern covers
  // gets the additional schema, or none.
  if (!table->additional_properties_schema) return std::nullopt;
  return found(schema::resolve_cell(table->additional_properties_schema, place, store_of(context)));
}

std::optional<CurrentSchema> items_schema(const EditContext& context, const CurrentSchema& schema) {
  const schema::ArraySchema* array = schema.value_schema->as_array();
  if (!array || !array->items) return std::nullopt;
  return found(schema::resolve_cell(array->items, SchemaPlace::of(schema), store_of(context)));
}

// The record belongs to the value schema, so the pointer must not outlive it.
const schema::TableSchema* table_schema_of(const CurrentSchema* schema) {
  return schema ? schema->value_schema->as_table() : nullptr;
}

}  // namespace varno::editor
