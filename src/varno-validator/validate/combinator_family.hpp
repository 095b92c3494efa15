#pragma once
// The steps through which a value meets schemas that are not simply its own
// kind's record: a kind record's combinator part, a record of another kind,
// the candidates of "anyOf" and "oneOf", "allOf", "not" and
// "if"/"then"/"else". Each step is written once, over the kind policies of
// value_kinds.hpp, and serves scalars, tables, arrays and keys alike; a step
// validates the value against a member by starting the kind's own
// validation again with the member as the schema in force.
//
// Recursion through schemas that lead back to themselves for the same value
// is cut by the run's in-progress set: the candidates of "anyOf" and
// "oneOf", and also each "allOf" member, the "not" schema and the "if",
// "then" and "else" schemas, are entered with their value schema and the
// value's place; a second entry of the same pair further down is taken as
// the schema leading nowhere. The machine stack is kept by with_stack_room at
// every start of a kind's validation.
//
// Definitions: schema_dispatch.hpp and the module of each combinator;
// combinators.hpp includes them all.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/stack_room.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-comment-directive/rule_set.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-validator/validate/evaluation.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"
#include "varno-validator/validate/schema_run.hpp"
#include "varno-validator/validate/value_kinds.hpp"

namespace varno::validate {

// Whether a kind record's combinator part holds any combinator.
inline bool has_combinators(const schema::SchemaCombinators* combinators) {
  return combinators != nullptr &&
         (combinators->one_of || combinators->any_of || combinators->all_of || combinators->not_schema);
}

// The combinator part of a kind record ("oneOf", "anyOf", "allOf", then
// "not"), each folded into the result in that order; a success when it has none.
// `known` holds candidate results already made for this value and record.
template <class Kind>
ValidationResult validate_with_type_schema(const Subject<Kind>& subject, const schema::SchemaCombinators* combinators,
                                           const CurrentSchema& in_force, CandidateResults* known = nullptr);

// Whether a schema of another kind names types, so that the value is of the
// wrong type (schema_dispatch.hpp).
inline bool schema_names_types(const CurrentSchema& schema);

// A schema in force of another kind than the value's: a type mismatch when
// it names types, else only its combinator part.
template <class Kind>
ValidationResult validate_resolved_schema(const Subject<Kind>& subject, const CurrentSchema& in_force);

// Whether a member is a record of another kind than the value's that names
// types: the value's validation against it is a type mismatch of one step.
template <class Kind>
bool is_mismatch_candidate(const CurrentSchema& member);

// The type mismatch of such a member, without its step.
template <class Kind>
ValidationResult mismatch_candidate(const Subject<Kind>& subject, const CurrentSchema& member);

// One member of an "anyOf" or "oneOf"; none when the member does not apply
// (a null schema, or the member already in progress for this value), or
// when `bare_deferred` is given and set: the member is a table record the
// table fails at once (table_candidate_fails_at_once), whose bare failure
// bare_candidate_failure makes.
template <class Kind>
std::optional<ValidationResult> validate_candidate(const Subject<Kind>& subject, const CurrentSchema& member,
                                                   bool* bare_deferred = nullptr);

// The bare failure of a table member that the table fails at once, with the
// member's "type" counted.
inline ValidationResult bare_candidate_failure(const CurrentSchema& member);

template <class Kind>
ValidationResult validate_all_of(const Subject<Kind>& subject, const schema::AllOfSchema& all_of,
                                 const CurrentSchema& in_force);

// A joined all-of's members as a chain: the first member's record for the
// value's type, with the others joined into its own all-of.
template <class Kind>
ValidationResult validate_all_of_item(const Subject<Kind>& subject, const std::vector<CurrentSchema>& members);

// `known`, when it holds one slot per resolved member, gives the members'
// results in place of validating them.
template <class Kind>
ValidationResult validate_any_of(const Subject<Kind>& subject, const schema::AnyOfSchema& any_of,
                                 const CurrentSchema& in_force, CandidateResults::Slots* known = nullptr);

template <class Kind>
ValidationResult validate_one_of(const Subject<Kind>& subject, const schema::OneOfSchema& one_of,
                                 const CurrentSchema& in_force, CandidateResults::Slots* known = nullptr);

template <class Kind>
ValidationResult validate_not_schema(const Subject<Kind>& subject, const schema::NotSchema& not_schema,
                                     const CurrentSchema& in_force);

template <class Kind>
ValidationResult validate_if_then_else(const Subject<Kind>& subject, const schema::IfThenElseSchema& conditional,
                                       const CurrentSchema& in_force);

// ---- helpers the steps share ----

// The members of a combinator's list: those kept in `known`, else resolved.
inline std::optional<ResolvedMembers> candidate_members(const schema::MemberListPtr& list, const CurrentSchema& in_force,
                                                        SchemaContext& context, CandidateResults::Slots* known) {
  if (known && *known) return std::move((*known)->members);
  return resolve_members(list, in_force, context);
}

// The results of a combinator's candidates, one slot per member in the
// members' order: in place for the few members most lists hold, on the heap
// beyond, or the list a table validation kept for them, taken whole.
class TrialResults {
 public:
  using Slot = std::optional<ValidationResult>;
  static constexpr std::size_t kInPlace = 3;

  explicit TrialResults(std::size_t count) : size_(count) {
    if (count > kInPlace) heap_.resize(count);
  }
  explicit TrialResults(std::vector<Slot>&& kept) : heap_(std::move(kept)), size_(heap_.size()) {}
  TrialResults(TrialResults&&) = default;
  TrialResults& operator=(TrialResults&&) = delete;

  std::size_t size() const { return size_; }
  Slot& operator[](std::size_t index) { return data()[index]; }
  Slot* begin() { return data(); }
  Slot* end() { return data() + size_; }

 private:
  Slot* data() { return heap_.empty() ? in_place_.data() : heap_.data(); }

  std::array<Slot, kInPlace> in_place_{};
  std::vector<Slot> heap_;
  std::size_t size_;
};

// Whether the trial of a table member that matched stands for the
// member's full validation, which candidate_trials would otherwise run for
// its findings' texts (table.cpp). So it is when nothing tells the two
// apart: the member is a table record that checks nothing but the table's
// required keys and key counts, that no schema rebuilt for tables replaces,
// the table holds no directive and no empty key, and no configured
// sub-schema is in play, so
// that either validation counts the same two steps (the candidate's and
// the table's) and validates nothing below the table; a match of it finds
// only strict-mode warnings, made without text in both as they are dropped
// further up (drops_strict_findings); and no candidate encloses the
// combinator, so the member sets that only the full validation records
// in its score are never compared.
bool table_trial_is_final(const document::DocumentTreeTable& table, const CurrentSchema& member, ValidationRun& run);

// The results of an "anyOf" (or, with `one_of`, a "oneOf") candidates, in
// the members' order, none where a member does not apply; taken from `known`
// when it holds one for each member. Each candidate is
// first tried without finding texts and without the member sets of scores:
// most of what candidates find is dropped. Those whose findings the step
// may then report are validated again in full: a match with warnings (for a
// "oneOf" only the single match), or, when none matches, every failure, so
// that keep_better_failure can rank them. A type mismatch, and the bare
// failure of a table member that the table fails at once, are read only
// when no candidate matches: their steps are counted in their turn, and
// their results are made only then (else their slots stay empty, as the
// steps skip failures once a candidate matched).
template <class Kind>
TrialResults candidate_trials(const Subject<Kind>& subject, const std::vector<CurrentSchema>& members,
                              CandidateResults::Slots* known, bool one_of) {
  const bool texted = subject.run.finding_texts();
  const bool tried = texted && subject.run.tries_candidates();
  const bool taken = known && *known && (*known)->results.size() == members.size();
  TrialResults results = taken ? TrialResults(std::move((*known)->results)) : TrialResults(members.size());
  if (!taken) {
    const ValidationRun::TextsScope texts(subject.run, !tried && texted);
    std::optional<ValidationRun::TrialScope> trial;
    if (tried) trial.emplace(subject.run);
    // By bit, for the first 64 members.
    std::uint64_t mismatches = 0;
    std::uint64_t bare_failures = 0;
    bool matched = false;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i < 64 && is_mismatch_candidate<Kind>(members[i])) {
        subject.run.count_step();
        mismatches |= std::uint64_t{1} << i;
        continue;
      }
      bool bare = false;
      results[i] = validate_candidate(subject, members[i], i < 64 ? &bare : nullptr);
      if (bare) bare_failures |= std::uint64_t{1} << i;
      matched |= results[i] && results[i]->matches();
    }
    if (!matched) {
      for (std::size_t i = 0; (mismatches | bare_failures) != 0; ++i, mismatches >>= 1, bare_failures >>= 1) {
        if (mismatches & 1) results[i] = mismatch_candidate(subject, members[i]);
        if (bare_failures & 1) results[i] = bare_candidate_failure(members[i]);
      }
    }
  }
  if (!tried) return results;
  std::size_t matches = 0;
  for (const auto& result : results) matches += result && result->matches();
  // Which candidates are validated again is decided by each one's own
  // trial result, which only its own revalidation replaces.
  const bool again_matches = matches > 0 && (!one_of || matches == 1);
  const ValidationRun::RevalidationScope revalidation(subject.run);
  for (std::size_t i = 0; i < results.size(); ++i) {
    std::optional<ValidationResult>& result = results[i];
    if (!result) continue;
    const bool again = matches > 0 ? again_matches && result->matches() && !result->is_success() : true;
    if (!again) continue;
    if constexpr (std::is_same_v<Kind, TableKind>) {
      if (matches > 0 && table_trial_is_final(subject.value, members[i], subject.run)) {
        // The two steps of the member's validation.
        subject.run.count_step();
        subject.run.count_step();
        continue;
      }
    }
    result = validate_candidate(subject, members[i]);
  }
  return results;
}

// Whether a directive switches the rule of `option` off. A rule no directive
// names keeps the level of its class, which is never off: most values have
// none, and are told so without a call.
template <class Option>
bool is_off(const std::optional<Option>& option) {
  return option.has_value() && comment_directive::rule_level(option) == config::SeverityLevel::Off;
}

// The two directive lists of a table or an array as one, the first first;
// none when neither is there. A join is kept in the run's arena.
inline document::DirectiveList joined_directives(ValidationRun& run, const document::DirectiveList& first,
                                                 const document::DirectiveList& second) {
  if (!first && !second) return std::nullopt;
  return document::DirectiveList::join(run.arena(), first, second);
}

// The "if"/"then"/"else" of a scalar kind's record; null without one.
inline const schema::IfThenElseSchema* scalar_conditional(const schema::ValueSchema& value_schema) {
  const schema::IfThenElseSchema* conditional = nullptr;
  value_schema.visit([&](const auto& record) {
    using Record = std::remove_cvref_t<decltype(record)>;
    if constexpr (!std::is_same_v<Record, schema::ArraySchema> && !std::is_same_v<Record, schema::TableSchema> &&
                  requires { record.if_then_else; } && requires { record.combinators; }) {
      if (record.if_then_else) conditional = &*record.if_then_else;
    }
  });
  return conditional;
}

// The directive list a value carries, or null when it has none.
inline const document::DirectiveList* directives_of(const document::DirectiveList& list) {
  return list.has_value() ? &list : nullptr;
}


// The score a result carries: its state's for a success, its own for a failure.
inline EvaluationScore& score_of(ValidationResult& result) {
  return result.is_success() ? result.state().score : result.failure().score;
}

// The value's rule at `member`, absent without rules.
template <class Option>
const std::optional<Option>& common_rule(const comment_directive::CommonLintRules* rules,
                                         std::optional<Option> comment_directive::CommonLintRules::*member) {
  static const std::optional<Option> kAbsent;
  return rules ? rules->*member : kAbsent;
}

// A "schema-resolution" warning per store error, unless the rule is off.
void append_resolution_warnings(std::vector<document::Diagnostic>& findings, const std::vector<std::string>& errors,
                                text::Span range, const comment_directive::CommonLintRules* rules);

// The validation of the value against `schema` with the run's guard for
// that schema at the value's place; none when the pair is in progress.
template <class Kind>
std::optional<ValidationResult> validate_guarded(const Subject<Kind>& subject, const CurrentSchema& schema) {
  auto guard = subject.run.enter(schema, subject.path);
  if (!guard) return std::nullopt;
  const ValidationRun::StatesScope states(subject.run, true);
  return Kind::validate(subject.value, subject.path, &schema, subject.run);
}

// The combinators of `schema` when a table's verdict against it is theirs
// alone, so that the table's own validation need not be set up: only the
// verdict is read and the evaluated keys are not (below a "not"), no
// configured sub-schema can take over at the table's place, no schema
// rebuilt for tables replaces `schema`, the schema is a table record with
// nothing but its combinators ("type" aside), and neither the table nor any
// of its keys carries directives and no key is empty. Such a record's own
// checks can then give nothing but warnings; null when any of this does not hold.
const schema::SchemaCombinators* table_verdict_combinators(const document::DocumentTreeTable& table,
                                                           const CurrentSchema& schema, ValidationRun& run);

// Whether a table's verdict against a table record's combinators, as
// table_verdict_combinators gives them, is known to be a failure without
// its members being tried: the combinators are a single "anyOf" with no
// "not" or "if" of its own, its members all resolve, and each member is a
// table record that the table fails at once (table_candidate_fails_at_once)
// and that applies no further schema to the table itself, so that it cannot
// be in progress for the table further up. Counts the steps that trying the
// members would count.
bool table_combinators_fail_at_once(const document::DocumentTreeTable& table,
                                    const schema::SchemaCombinators& combinators, const CurrentSchema& in_force,
                                    ValidationRun& run);

// Whether a table is known to be rejected by the schema that a "not"
// holds in `cell`, told from the records as the schema keeps them, without
// resolving the cell or the members: the answer table_verdict_combinators
// and table_combinators_fail_at_once give after resolving them, where the
// cell and every member are records read in place that resolving hands back
// as they are. Counts the same steps. False wherever this cannot be told so
// (nothing is counted then): the general step runs.
bool table_not_target_fails_at_once(const document::DocumentTreeTable& table, const schema::SchemaCellPtr& cell,
                                    ValidationRun& run);

// The verdict of the value against `schema`'s combinators alone, with the
// run's guard for `schema` at the value's place as validate_guarded takes it,
// and the one step the value's own validation would count; none when the
// pair is in progress. For a schema whose combinators decide its verdict
// (table_verdict_combinators).
template <class Kind>
std::optional<ValidationResult> validate_guarded_combinators(const Subject<Kind>& subject, const CurrentSchema& schema,
                                                             const schema::SchemaCombinators& combinators) {
  auto guard = subject.run.enter(schema, subject.path);
  if (!guard) return std::nullopt;
  const ValidationRun::StatesScope states(subject.run, true);
  return platform::with_stack_room(subject.run.stack_bound(), [&] {
    subject.run.count_step();
    // Without directives the value has no rules of its own.
    const Subject<Kind> bare{subject.value, subject.path, subject.run, nullptr, nullptr};
    return validate_with_type_schema(bare, &combinators, schema, nullptr);
  });
}

}  // namespace varno::validate
