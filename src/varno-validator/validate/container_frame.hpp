#pragma once
// The flow tables and arrays share: a configured sub-schema for the place
// takes precedence, then a schema rebuilt for the kind's JSON type may
// replace the one in force; the container's directives are read; and the
// schema in force decides between the kind's own validation, a walk without
// a schema, a combinator or a fixed answer. The directives' findings go in
// front of the result.

#include <utility>
#include <vector>

#include "platform/stack_room.hpp"
#include "varno-validator/validate/combinators.hpp"
#include "varno-validator/validate/value.hpp"

namespace varno::validate {

// What nested validations add to a walk over a container's children: their
// findings, their states, the member paths of their scores and their errors.
struct WalkFold {
  EvaluationState state;
  std::vector<document::Diagnostic> diagnostics;
  EvaluationScore score;
  bool has_error = false;

  void add(ValidationResult result) {
    if (result.is_success()) return;
    ValidationFailure& failure = result.failure();
    for (document::Diagnostic& diagnostic : failure.diagnostics) diagnostics.push_back(std::move(diagnostic));
    score.merge_paths(failure.score);
    state.merge(std::move(failure.state));
    has_error |= failure.has_error;
  }

  ValidationResult result() && {
    if (diagnostics.empty() && !has_error) return std::move(state);
    return ValidationFailure{std::move(state), std::move(diagnostics), std::move(score), has_error};
  }
};

// Whether the flow below would pass `value` and `schema` on unchanged to the
// kind's own validation or the other-form step, with no rules and no
// directives: the schema has a node and is known to stay in force for the
// kind's JSON type, no configured sub-schema can take over, the container
// carries no directive list, and the stack has room. Most containers of a
// document under a schema are met so, and start that step at once.
template <class Kind>
bool container_schema_settled(const typename Kind::Value& value, const CurrentSchema* schema, ValidationRun& run) {
  return schema != nullptr && schema->node != nullptr && !value.has_directive_lists() &&
         !has_sub_schemas(run.context()) && run.stack_bound().has_room() &&
         run.type_schema_stays(*schema, Kind::json_type, &Kind::derive_forms);
}

// `read_directives(value, path)` gives the container's rules and findings;
// `validate_own(schema, rules, directives)` its own validation when the schema
// is its kind's record (none otherwise); `validate_without_schema(value, path,
// run)` the walk with no schema.
template <class Kind, class Read, class Own, class Without>
ValidationResult validate_container(const typename Kind::Value& value, const ValuePath& path,
                                    const CurrentSchema* schema, ValidationRun& run, Read read_directives,
                                    Own validate_own, Without validate_without_schema) {
  return platform::with_stack_room(run.stack_bound(), [&]() -> ValidationResult {
    run.count_step();
    if (auto switched = validate_with_subschema(run, path, schema, [&](const CurrentSchema* subschema) {
          return Kind::validate(value, path, subschema, run);
        })) {
      return std::move(*switched);
    }
    if (std::optional<CurrentSchema> rebuilt = derive_type_schema(schema, Kind::json_type, Kind::derive_forms, run)) {
      return Kind::validate(value, path, &*rebuilt, run);
    }
    // Most containers carry no directive list, and reading none gives no
    // rules and no findings.
    using ReadResult = decltype(read_directives(value, path.accessors()));
    ReadResult read = value.has_directive_lists() ? read_directives(value, path.accessors()) : ReadResult{};
    ValidationResult result;
    if (schema == nullptr) {
      result = validate_without_schema(value, path, run);
    } else {
      const document::DirectiveList joined =
          joined_directives(run, value.comment_directives(), value.inner_comment_directives());
      const document::DirectiveList* directives = joined ? &joined : nullptr;
      const auto* rules = read.rules ? &*read.rules : nullptr;
      if (std::optional<ValidationResult> own = validate_own(*schema, rules, directives)) {
        result = std::move(*own);
      } else {
        result = validate_other_form(Subject<Kind>{value, path, run, directives, rules}, *schema);
      }
    }
    if (read.diagnostics.empty()) [[likely]] return result;
    return failure_from_diagnostics(std::move(result), std::move(read.diagnostics));
  });
}

}  // namespace varno::validate
