#include "varno-validator/validate/schema_run.hpp"

#include <algorithm>

namespace varno::validate {
namespace {

using schema::ValueSchema;
using schema::ValueType;
using Kind = ValueSchema::Kind;

Resolution resolution_of(schema::ResolveResult result) {
  if (!result) return {std::move(result).error().message()};
  if (!result->has_value()) return {};
  return {std::move(**result)};
}

ValueType kind_value_type(Kind kind) {
  using Tag = ValueType::Tag;
  switch (kind) {
    case Kind::Boolean: return Tag::Boolean;
    case Kind::Integer: return Tag::Integer;
    case Kind::Float: return Tag::Float;
    case Kind::String: return Tag::String;
    case Kind::LocalDate: return Tag::LocalDate;
    case Kind::LocalDateTime: return Tag::LocalDateTime;
    case Kind::LocalTime: return Tag::LocalTime;
    case Kind::OffsetDateTime: return Tag::OffsetDateTime;
    case Kind::Array: return Tag::Array;
    case Kind::Table: return Tag::Table;
    default: return Tag::Null;
  }
}

// The walks below descend through resolved members only; a member that leads
// back to a schema already on the way counts as an unresolved one.
ValueType value_type_of(const ValueSchema& value_schema, std::vector<const ValueSchema*>& on_path) {
  using Tag = ValueType::Tag;
  switch (value_schema.kind()) {
    case Kind::Null:
    case Kind::Never: return Tag::Null;
    case Kind::Always:
      return ValueType::any_of({Tag::Boolean, Tag::Integer, Tag::Float, Tag::String, Tag::LocalDate,
                                Tag::LocalDateTime, Tag::LocalTime, Tag::OffsetDateTime, Tag::Array, Tag::Table});
    case Kind::OneOf:
    case Kind::AnyOf:
    case Kind::AllOf: {
      std::vector<ValueType> members;
      on_path.push_back(&value_schema);
      for (const auto& member : value_schema.as_combinator()->schemas->snapshot()) {
        const schema::ResolvedSchema* resolved = member.as_resolved();
        if (resolved == nullptr || std::count(on_path.begin(), on_path.end(), resolved->value_schema.get()) > 0) {
          members.push_back(ValueType::any_of({}));
        } else {
          members.push_back(value_type_of(*resolved->value_schema, on_path));
        }
      }
      on_path.pop_back();
      const Tag tag = value_schema.kind() == Kind::OneOf ? Tag::OneOf
                      : value_schema.kind() == Kind::AnyOf ? Tag::AnyOf
                                                            : Tag::AllOf;
      return ValueType::union_of(tag, std::move(members));
    }
    default: return kind_value_type(value_schema.kind());
  }
}

schema::Deprecation deprecation_of(const ValueSchema& value_schema, std::vector<const ValueSchema*>& on_path) {
  if (const schema::CombinatorFields* fields = value_schema.as_combinator()) {
    if (fields->deprecation.is_deprecated()) return fields->deprecation;
    on_path.push_back(&value_schema);
    bool examined = false;
    std::optional<std::string> message;
    for (const auto& member : fields->schemas->snapshot()) {
      const schema::ResolvedSchema* resolved = member.as_resolved();
      if (resolved && resolved->value_schema->kind() == Kind::Null) continue;
      examined = true;
      if (resolved == nullptr || std::count(on_path.begin(), on_path.end(), resolved->value_schema.get()) > 0) {
        on_path.pop_back();
        return schema::Deprecation::none();
      }
      schema::Deprecation inner = deprecation_of(*resolved->value_schema, on_path);
      if (!inner.is_deprecated()) {
        on_path.pop_back();
        return schema::Deprecation::none();
      }
      if (!message && inner.state == schema::Deprecation::State::WithMessage) message = inner.message;
    }
    on_path.pop_back();
    if (!examined) return schema::Deprecation::none();
    return message ? schema::Deprecation::with_message(*message) : schema::Deprecation::deprecated();
  }
  schema::Deprecation found;
  value_schema.visit([&](const auto& record) {
    if constexpr (requires { record.deprecation; }) found = record.deprecation;
  });
  return found;
}

// The number of steps that matched exactly, or none when the pattern does
// not match the path.
std::optional<std::size_t> pattern_match(std::span<const accessor::SchemaAccessor> pattern,
                                         std::span<const accessor::Accessor> path) {
  if (pattern.size() != path.size()) return std::nullopt;
  std::size_t exact = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto& step = pattern[i];
    if (step.is_wildcard()) continue;
    if (step.is_key()) {
      if (!path[i].is_key() || path[i].key() != step.key()) return std::nullopt;
    } else if (!path[i].is_index() || path[i].index() != step.index()) {
      return std::nullopt;
    }
    ++exact;
  }
  return exact;
}

}  // namespace

std::optional<InProgressSet::Guard> InProgressSet::try_enter(const void* identity, std::uint64_t path_hash) {
  const std::pair<const void*, std::uint64_t> key{identity, path_hash};
  if (!entries_.insert(key).second) return std::nullopt;
  return Guard(*this, key);
}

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
  const auto guard = context.in_progress.try_enter(list.get(), 0);
  if (!guard) return std::nullopt;
  ResolvedMembers members;
  const std::size_t count = list->size();
  members.schemas.reserve(count);
  const schema::SchemaPlace place = schema::SchemaPlace::of(referrer);
  for (std::size_t index = 0; index < count; ++index) {
    Resolution resolution = resolution_of(schema::resolve_list_member(list, index, place, *context.store));
    if (const CurrentSchema* member = resolution.schema()) members.schemas.push_back(std::move(*member));
    if (const std::string* error = resolution.error()) members.errors.push_back(*error);
  }
  return members;
}

Resolution subschema_for(SchemaContext& context, std::span<const accessor::Accessor> path,
                         const CurrentSchema* in_force) {
  const SubSchema* chosen = nullptr;
  std::size_t best = 0;
  for (const SubSchema& sub : context.sub_schemas) {
    const auto exact = pattern_match(sub.pattern, path);
    if (exact && (chosen == nullptr || *exact > best)) {
      chosen = &sub;
      best = *exact;
    }
  }
  if (chosen == nullptr) return {};
  if (in_force && in_force->schema_uri && in_force->schema_uri->href() == chosen->uri->href() && in_force->strict &&
      in_force->strict == chosen->strict) {
    return {};
  }
  schema::StoreResult<schema::DocumentSchemaPtr> document = context.store->get_schema_document(*chosen->uri);
  if (!document) return {std::move(document).error().message()};
  if (!*document) return {};
  std::optional<CurrentSchema> root = schema::current_schema_of_document(**document);
  if (!root) return {};
  root->strict = chosen->strict;
  return {std::move(*root)};
}

schema::ValueType schema_view_value_type(const schema::ValueSchema& value_schema) {
  std::vector<const ValueSchema*> on_path;
  return value_type_of(value_schema, on_path);
}

schema::Deprecation schema_view_deprecation(const schema::ValueSchema& value_schema) {
  std::vector<const ValueSchema*> on_path;
  return deprecation_of(value_schema, on_path);
}

std::optional<config::SeverityLevel> configured_deprecated_level(const SchemaContext& context, const CurrentSchema&,
                                                                 std::span<const accessor::Accessor>) {
  return context.deprecation_level;
}

}  // namespace varno::validate
