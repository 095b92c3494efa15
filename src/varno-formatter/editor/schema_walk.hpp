#pragma once
// How the editor works out the schema in force at each place it reaches: a
// configured sub-schema takes over at its path, a combinator (one-of,
// any-of, all-of) gives way to its first member that the value validates against, and
// one step down a table schema gives the schema of a key (its property, the
// first pattern property whose pattern the key matches, else its
// additional-properties schema) and an array schema the schema of its items.
// Nothing here fails: an unresolvable schema, a broken pattern and a store
// error all mean that no schema is found.
//
// A combinator whose chosen member leads back to a combinator already passed
// at the same place (`{"oneOf": [{"$ref": "#"}]}`) ends the descent there, as
// if no member validated, and so does a descent of more than
// `kMaxCombinatorSteps` members.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varno-formatter/editor/edit_context.hpp"

namespace varno::editor {

inline constexpr std::size_t kMaxCombinatorSteps = 32;

// Whether the schema's kind is one of the three combinators.
bool is_combinator(const CurrentSchema* schema);

// The descent through the combinators at one place. Each combinator passed is
// entered in the run's in-progress set under the place's path until the
// descent goes.
class CombinatorDescent {
 public:
  CombinatorDescent(const EditContext& context, const AccessorPath& path) : context_(context), path_(path) {}

  // Whether the descent may go on through `combinator`.
  bool enter(const CurrentSchema& combinator);

 private:
  const EditContext& context_;
  const AccessorPath& path_;
  std::vector<schema::InProgressGuard> guards_;
};

// Whether `value` at `path` is valid against `schema` (warnings allowed);
// false without a validation run.
bool validates(const EditContext& context, TreeValue value, std::span<const Accessor> path,
               const CurrentSchema& schema);

// The first member of `combinator` that `value` at `path` validates against,
// chosen once per run and place.
const SchemaWalkState::MemberChoice& choose_member(const EditContext& context, const CurrentSchema& combinator,
                                                   TreeValue value, const AccessorPath& path);

// The schema in force at a place that `schema` reaches: the configured
// sub-schema for `path` instead, and then for each combinator its chosen
// member, while one is chosen.
struct PlaceSchema {
  const CurrentSchema* given = nullptr;
  std::optional<CurrentSchema> owned;  // set when it is not `given`
  bool resolved = true;                // false: a combinator's members did not resolve

  const CurrentSchema* get() const { return owned ? &*owned : given; }
};
PlaceSchema schema_at_place(const EditContext& context, const CurrentSchema* schema, TreeValue value,
                            const AccessorPath& path);

// The schema of the value one `step` below a value whose schema is `schema`;
// none when there is none.
std::optional<CurrentSchema> step_schema(const EditContext& context, const CurrentSchema& schema,
                                         const Accessor& step);

// The schema of `key` in a table schema as the keys order walks it: its
// property's, else a schema-valued `additionalProperties`; none otherwise.
std::optional<CurrentSchema> property_schema(const EditContext& context, const CurrentSchema& schema,
                                             const std::string& key);

// The single `items` schema of an array schema; none for another schema.
std::optional<CurrentSchema> items_schema(const EditContext& context, const CurrentSchema& schema);

// The value schema's table record, or null.
const schema::TableSchema* table_schema_of(const CurrentSchema* schema);

}  // namespace varno::editor
