#pragma once
// The dispatch between schema forms that every kind shares: the combinator
// part of a kind record, a schema of another kind, and one candidate of an
// "anyOf" or "oneOf".

#include <type_traits>
#include <utility>

#include "platform/stack_room.hpp"

#include "varno-schema-store/schema/value_type.hpp"
#include "varno-validator/validate/combinator_family.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {

template <class Kind>
ValidationResult validate_with_type_schema(const Subject<Kind>& subject, const schema::SchemaCombinators* combinators,
                                           const CurrentSchema& in_force, CandidateResults* known) {
  ValidationResult result;
  if (combinators == nullptr) return result;
  if (combinators->one_of) {
    result = merge_validation_results(
        std::move(result), validate_one_of(subject, *combinators->one_of, in_force, known ? &known->one_of : nullptr));
  }
  if (combinators->any_of) {
    result = merge_validation_results(
        std::move(result), validate_any_of(subject, *combinators->any_of, in_force, known ? &known->any_of : nullptr));
  }
  if (combinators->all_of) {
    result = merge_validation_results(std::move(result), validate_all_of(subject, *combinators->all_of, in_force));
  }
  if (combinators->not_schema) {
    result =
        merge_validation_results(std::move(result), validate_not_schema(subject, *combinators->not_schema, in_force));
  }
  return result;
}

// Whether a schema of another kind names types, so that the value is of the
// wrong type: no node, a "type" anywhere in its node, or "const" or "enum".
inline bool schema_names_types(const CurrentSchema& schema) {
  const schema::SchemaNode* node = schema.node.get();
  if (node == nullptr || node->has_type_keyword()) return true;
  const schema::SchemaKeywords* keywords = node->as_keywords();
  return keywords && (keywords->const_value || keywords->enum_values);
}

template <class Kind>
ValidationResult validate_resolved_schema(const Subject<Kind>& subject, const CurrentSchema& in_force) {
  if (schema_names_types(in_force)) {
    if (subject.run.stops_at_failure()) {
      // Only the failure as such is read here: the finding is not made.
      ValidationFailure failure;
      failure.score.type_checks = 1;
      failure.has_error = true;
      return failure;
    }
    // The expected type is only read for the finding's text.
    std::string expected =
        subject.run.finding_texts() ? schema::value_type_text(schema_view_value_type(*in_force.value_schema)) : std::string();
    return type_mismatch_failure(std::move(expected), Kind::found, subject.range(), subject.rules);
  }
  return validate_with_type_schema(subject, in_force.value_schema->combinators(), in_force);
}

// With `bare_deferred`, a table member that fails at once gives none and
// sets it instead of making the bare failure (bare_candidate_failure makes
// it later); its steps are counted all the same.
template <class Kind>
std::optional<ValidationResult> validate_candidate_here(const Subject<Kind>& subject, const CurrentSchema& member,
                                                        bool* bare_deferred = nullptr);

// Whether a table tried against a table record `candidate` is known to fail
// without the table's own validation being set up: only a failure as such is
// read, no configured sub-schema can take over at its place, no schema rebuilt
// for tables replaces the candidate, and the table misses a key the candidate
// requires or holds too many or too few keys. The table's own validation
// would then come to the same bare failure.
bool table_candidate_fails_at_once(const document::DocumentTreeTable& table, const CurrentSchema& candidate,
                                   ValidationRun& run);

template <class Kind>
bool is_mismatch_candidate(const CurrentSchema& member) {
  const SchemaKind kind = member.value_schema->kind();
  return kind < SchemaKind::OneOf && !Kind::own_form(kind) && schema_names_types(member);
}

template <class Kind>
ValidationResult mismatch_candidate(const Subject<Kind>& subject, const CurrentSchema& member) {
  ValidationResult mismatch = validate_resolved_schema(subject, member);
  const schema::SchemaKeywords* keywords = member.node ? member.node->as_keywords() : nullptr;
  if (keywords && keywords->type) ++score_of(mismatch).type_checks;
  return mismatch;
}

inline ValidationResult bare_candidate_failure(const CurrentSchema& member) {
  ValidationFailure failure;
  failure.has_error = true;
  const schema::SchemaKeywords* keywords = member.node ? member.node->as_keywords() : nullptr;
  if (keywords && keywords->type) {
    ++failure.score.type_checks;
    ++failure.score.type_check_matches;
  }
  return failure;
}

// Candidates recur through combinator members without a kind's validation
// between them, so they keep the machine stack themselves.
template <class Kind>
std::optional<ValidationResult> validate_candidate(const Subject<Kind>& subject, const CurrentSchema& member,
                                                   bool* bare_deferred) {
  // A record of another kind that names types gives a type mismatch and
  // looks at nothing else, so its validation never nests: it cannot be in
  // progress further up, and needs neither the guard nor the stack check.
  // Most candidates of a combinator that admits several kinds end here.
  if (is_mismatch_candidate<Kind>(member)) {
    subject.run.count_step();
    return mismatch_candidate(subject, member);
  }
  return platform::with_stack_room(subject.run.stack_bound(),
                                   [&] { return validate_candidate_here(subject, member, bare_deferred); });
}

template <class Kind>
std::optional<ValidationResult> validate_candidate_here(const Subject<Kind>& subject, const CurrentSchema& member,
                                                        bool* bare_deferred) {
  subject.run.count_step();
  auto guard = subject.run.enter(member, subject.path);
  if (!guard) return std::nullopt;
  const ValidationRun::CandidateScope scoring(subject.run);
  // A candidate's evaluated keys and items only go into its combinator's
  // result, so they are wanted exactly when that result's are.
  const schema::ValueSchema& value_schema = *member.value_schema;
  const SchemaKind kind = value_schema.kind();
  // Only these two roads count the member's "type" keyword.
  std::optional<ValidationResult> counted;
  bool own = false;
  if (Kind::own_form(kind)) {
    if constexpr (std::is_same_v<Kind, TableKind>) {
      if (table_candidate_fails_at_once(subject.value, member, subject.run)) {
        subject.run.count_step();  // the step the table's own validation counts
        if (bare_deferred) {
          *bare_deferred = true;
          return std::nullopt;
        }
        return bare_candidate_failure(member);
      }
    }
    counted = Kind::validate(subject.value, subject.path, &member, subject.run);
    own = true;
  } else {
    switch (kind) {
      case SchemaKind::OneOf: return validate_one_of(subject, *value_schema.as_one_of(), member);
      case SchemaKind::AnyOf: return validate_any_of(subject, *value_schema.as_any_of(), member);
      case SchemaKind::AllOf: return validate_all_of(subject, *value_schema.as_all_of(), member);
      case SchemaKind::Null: return std::nullopt;
      case SchemaKind::Always: {
        std::optional<CurrentSchema> derived =
            derive_type_schema(&member, Kind::json_type, Kind::derive_forms, subject.run);
        if (!derived) return ValidationResult();
        return Kind::validate(subject.value, subject.path, &*derived, subject.run);
      }
      case SchemaKind::Never: return schema_matches_nothing_failure(subject.range());
      default: counted = validate_resolved_schema(subject, member); break;
    }
  }
  const schema::SchemaKeywords* keywords = member.node ? member.node->as_keywords() : nullptr;
  if (keywords && keywords->type) {
    EvaluationScore& score = score_of(*counted);
    ++score.type_checks;
    if (own) ++score.type_check_matches;
  }
  return counted;
}

// A schema in force that is not the kind's own record: a combinator, a
// schema that admits nothing or everything, or one of another kind.
template <class Kind>
ValidationResult validate_other_form(const Subject<Kind>& subject, const CurrentSchema& in_force) {
  const schema::ValueSchema& value_schema = *in_force.value_schema;
  switch (value_schema.kind()) {
    case SchemaKind::OneOf: return validate_one_of(subject, *value_schema.as_one_of(), in_force);
    case SchemaKind::AnyOf: return validate_any_of(subject, *value_schema.as_any_of(), in_force);
    case SchemaKind::AllOf: return validate_all_of(subject, *value_schema.as_all_of(), in_force);
    case SchemaKind::Null:
    case SchemaKind::Never: return schema_matches_nothing_failure(subject.range());
    case SchemaKind::Always: return ValidationResult();
    default: return validate_resolved_schema(subject, in_force);
  }
}

}  // namespace varno::validate
