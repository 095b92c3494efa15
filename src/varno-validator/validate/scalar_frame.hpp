#pragma once
// The flow every scalar kind's validation shares, after the short road of a
// plain record in force alone:
// 1. a schema rebuilt for the value's JSON type may replace the one in force
//    (not for the date-time kinds), restarting the validation with it;
// 2. the value's directive comments are read once, for their rules;
// 3. by the schema in force: the kind's own checks and then the schema's
//    combinator part; a combinator; a schema that admits nothing; a schema
//    of another kind;
// 4. the directives' own findings go in front of the result.

#include <string>
#include <utility>

#include "platform/stack_room.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-validator/comment_directive/value.hpp"
#include "varno-validator/validate/combinators.hpp"
#include "varno-validator/validate/deprecation.hpp"
#include "varno-validator/validate/scalar_checks.hpp"

namespace varno::validate {

// The needless-disable report over one directive list, with the value's rules.
inline NeedlessDisableReport needless_disable_report(const document::DirectiveList* directives,
                                                     const comment_directive::CommonLintRules* rules) {
  if (directives == nullptr || rules == nullptr) return {};
  return [directives, rules](std::string_view rule_name, std::vector<document::Diagnostic>& diagnostics) {
    directive::report_unused_rule_disables(diagnostics, directives, rules, rule_name);
  };
}

// The deprecation check of the own checks, made only while they found
// nothing: a finding on a deprecated schema, or a needless disable of
// "deprecated" on one that is not.
void check_value_deprecation(OwnChecks& checks, const schema::Deprecation& deprecation, const ValuePath& path,
                             const DisplayText& value_text, const CurrentSchema& in_force, const ValidationRun& run);

// A scalar kind's own part of the flow. `Reader` reads the value's
// directives into its rules (common rules first); `Own` runs the own checks
// when the schema in force is one the kind checks itself, and otherwise
// gives none. A kind with a plain record (value_kinds.hpp) takes its short
// road first wherever the record is in force alone: one step and its checks.
template <class Kind, class Reader, class Own>
ValidationResult validate_scalar(const typename Kind::Value& value, const ValuePath& path,
                                 const CurrentSchema* in_force, ValidationRun& run, bool selects_type_schema,
                                 Reader read_directives, Own own_checks) {
  if constexpr (requires { typename Kind::PlainRecord; }) {
    if (const typename Kind::PlainRecord* plain = Kind::plain_record(value, in_force, run)) {
      run.count_step();
      return Kind::check_plain(value, *plain, run);
    }
  }
  return platform::with_stack_room(run.stack_bound(), [&]() -> ValidationResult {
    run.count_step();
    if (selects_type_schema) {
      if (std::optional<CurrentSchema> derived =
              derive_type_schema(in_force, Kind::json_type, Kind::derive_forms, run)) {
        return Kind::validate(value, path, &*derived, run);
      }
    }
    const document::DirectiveList* directives = directives_of(value.comment_directives);
    auto read = directives ? read_directives(directives, path.accessors()) : decltype(read_directives(directives, path.accessors())){};
    const comment_directive::CommonLintRules* rules = read.rules ? &*read.rules : nullptr;
    const Subject<Kind> subject{value, path, run, directives, rules};
    ValidationResult result;
    if (in_force) {
      std::optional<ValidationResult> own = own_checks(subject, *in_force, read.rules ? &*read.rules : nullptr);
      result = own ? std::move(*own) : validate_other_form(subject, *in_force);
    }
    if (read.diagnostics.empty()) [[likely]] return result;
    return failure_from_diagnostics(std::move(result), std::move(read.diagnostics));
  });
}

// The kind's own record `Record` in force for a scalar that the general flow
// above would only run through its own checks: the record has a node and is
// known to stay in force for the value's JSON type, so no rebuilt schema
// replaces it; the value carries no directive comment, so no rule changes and
// nothing needless is reported; the stack has room. The caller still checks
// the record itself for combinators, an "if" and a deprecation. Null when
// the general flow must run. Most values of a document meet such a schema,
// and checking them by one short function keeps the code they pass through
// small.
template <class Kind, class Record>
const Record* plain_own_record(const typename Kind::Value& value, const CurrentSchema* in_force,
                               ValidationRun& run, SchemaKind own, const Record* (schema::ValueSchema::*as)() const) {
  if (in_force == nullptr || in_force->node == nullptr) return nullptr;
  const schema::ValueSchema& value_schema = *in_force->value_schema;
  if (value_schema.kind() != own || value.comment_directives.has_value()) return nullptr;
  const Record* record = (value_schema.*as)();
  if (record == nullptr || has_combinators(&record->combinators) || record->if_then_else ||
      record->deprecation.is_deprecated()) {
    return nullptr;
  }
  if (!run.stack_bound().has_room() || !run.type_schema_stays(*in_force, Kind::json_type, &Kind::derive_forms)) {
    return nullptr;
  }
  return record;
}

// The own checks, then the combinator part of the schema in force, then its
// "if"/"then"/"else".
template <class Kind>
ValidationResult own_then_combinators(const Subject<Kind>& subject, const CurrentSchema& in_force,
                                      ValidationResult own) {
  const schema::SchemaCombinators* combinators = in_force.value_schema->combinators();
  // Without combinators their part is a success that adds nothing.
  ValidationResult result = has_combinators(combinators)
                                ? merge_validation_results(std::move(own),
                                                           validate_with_type_schema(subject, combinators, in_force))
                                : std::move(own);
  if (const schema::IfThenElseSchema* conditional = scalar_conditional(*in_force.value_schema)) {
    result = merge_validation_results(std::move(result), validate_if_then_else(subject, *conditional, in_force));
  }
  return result;
}

}  // namespace varno::validate
