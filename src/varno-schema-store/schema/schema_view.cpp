/*
 * Derives a value type and a deprecation for one schema by recursing through its one-of, any-of
 * and all-of members. Both entry points put the starting schema on a fresh path. Each step into a
 * resolved member enters that member and leaves it afterwards, so the path holds just the schemas
 * between the root and the current one. A member that cannot be entered yields an empty any-of in
 * the type walk and counts as not deprecated in the other. Nothing is resolved or stored here, so
 * an answer may differ once more members are resolved.
 */
#include "varno-schema-store/schema/schema_view.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace varno::schema {

namespace {

using Tag = ValueType::Tag;

// Views walk combinators of combinators; past this depth, or at a schema
// already on the path, a member counts as unresolved.
constexpr std::size_t kMaxViewDepth = 100;

// Held on the stack: a view is read for many values of a document, and the
// path is short.
struct ViewPath {
  // Left uninitialized: only the first `size` pointers may be read.
  std::array<const ValueSchema*, kMaxViewDepth> schemas;
  std::size_t size = 0;

  // Compares addresses, not contents. A false answer has pushed nothing, so `leave` must be called
  // only after a true one.
  bool enter(const ValueSchema* schema) {
    if (size >= kMaxViewDepth || std::find(schemas.begin(), schemas.begin() + size, schema) != schemas.begin() + size) {
      return false;
    }
    schemas[size++] = schema;
    return true;
  }
  void leave() { --size; }
};

// The members of a list: read in place once every one is settled, as they
// then never change; else a copy taken under the list's lock.
class MembersOf {
 public:
  // `members_` may point at this object's own `copy_`, so an instance must stay where it was
  // built.
  explicit MembersOf(const MemberList& list) : members_(list.settled()) {
    if (members_ == nullptr) {
      copy_ = list.snapshot();
      members_ = &copy_;
    }
  }
  const std::vector<ReferableValueSchema>& operator*() const { return *members_; }

 private:
  const std::vector<ReferableValueSchema>* members_;
  std::vector<ReferableValueSchema> copy_;
};

ValueType value_type(const ValueSchema& schema, ViewPath& path);

ValueType member_type(const ReferableValueSchema& member, ViewPath& path) {
  const ResolvedSchema* resolved = member.as_resolved();
  if (resolved == nullptr || !path.enter(resolved->value_schema.get())) return ValueType::any_of({});
  ValueType type = value_type(*resolved->value_schema, path);
  // Leaving lets siblings share a schema: with the same string schema listed twice, both members
  // give String, as only an ancestor counts as a repeat.
  path.leave();
  return type;
}

ValueType value_type(const ValueSchema& schema, ViewPath& path) {
  using Kind = ValueSchema::Kind;
  switch (schema.kind()) {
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
    case Kind::Null:
    case Kind::Never: return Tag::Null;
    case Kind::Always:
      return ValueType::any_of({Tag::Boolean, Tag::Integer, Tag::Float, Tag::String, Tag::LocalDate,
                                Tag::LocalDateTime, Tag::LocalTime, Tag::OffsetDateTime, Tag::Array, Tag::Table});
    case Kind::OneOf:
    case Kind::AnyOf:
    case Kind::AllOf: {
      // An any-of of a string and an unresolved reference passes two members to `union_of`: String
      // and the empty any-of.
      std::vector<ValueType> members;
      const MembersOf listed(*schema.as_combinator()->schemas);
      for (const ReferableValueSchema& member : *listed) {
        members.push_back(member_type(member, path));
      }
      const Tag tag = schema.kind() == Kind::OneOf ? Tag::OneOf : schema.kind() == Kind::AnyOf ? Tag::AnyOf : Tag::AllOf;
      return ValueType::union_of(tag, std::move(members));
    }
  }
  return ValueType::any_of({});
}

// A combinator's own mark wins; otherwise each member that is not null must be deprecated. Null
// beside a string deprecated with "use b" gives "use b"; adding a plain integer gives none.
Deprecation deprecation(const ValueSchema& schema, ViewPath& path) {
  if (schema.is_combinator()) {
    const CombinatorFields& combinator = *schema.as_combinator();
    if (combinator.deprecation.is_deprecated()) return combinator.deprecation;
    bool examined = false;
    std::optional<std::string> message;
    const MembersOf members(*combinator.schemas);
    for (const ReferableValueSchema& member : *members) {
      const ResolvedSchema* resolved = member.as_resolved();
      // Only a resolved null is skipped; an unresolved member is examined and makes the answer
      // none.
      if (resolved != nullptr && resolved->value_schema->kind() == ValueSchema::Kind::Null) continue;
      examined = true;
      Deprecation found = Deprecation::none();
      if (resolved != nullptr && path.enter(resolved->value_schema.get())) {
        found = deprecation(*resolved->value_schema, path);
        path.leave();
      }
      if (!found.is_deprecated()) return Deprecation::none();
      // The first message found is kept and later ones are dropped.
      if (found.state == Deprecation::State::WithMessage && !message) message = std::move(found.message);
    }
    // Without this, an empty list or one of nulls alone would come out as deprecated.
    if (!examined) return Deprecation::none();
    return message ? Deprecation::with_message(std::move(*message)) : Deprecation::deprecated();
  }
  Deprecation own = Deprecation::none();
  schema.visit([&](const auto& record) {
    // The `requires` test lets the lambda compile for records without the field, which leave `own`
    // at none.
    if constexpr (requires { record.deprecation; }) own = record.deprecation;
  });
  return own;
}

}  // namespace

ValueType schema_view_value_type(const ValueSchema& schema) {
  ViewPath path;
  // Entering an empty path cannot fail; it is done so that a member leading back to the root is
  // recognized.
  path.enter(&schema);
  return value_type(schema, path);
}

Deprecation schema_view_deprecation(const ValueSchema& schema) {
  ViewPath path;
  path.enter(&schema);
  return deprecation(schema, path);
}

}  // namespace varno::schema
