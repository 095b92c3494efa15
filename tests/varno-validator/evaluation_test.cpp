/*
 * Checks how the outcomes of validating a value are combined: failed alternatives compete by
 * score, checks that must all hold are merged, and a branch is folded into its condition. A result
 * is either a success with an evaluation state or a failure with diagnostics, a score, a state and
 * an error flag. The flag is separate from the diagnostics, so a failure can carry warnings alone
 * or be an error that shows nothing. The tests build such results by hand, pass them through the
 * combining functions and compare codes, evaluated keys and counters. The last test covers how
 * rule levels and options turn into diagnostics.
 */
#include "varno-validator/validate/evaluation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {
namespace {

using accessor::Accessor;
using comment_directive::CommonLintRules;
using comment_directive::ErrorRuleOptions;
using comment_directive::WarnRuleOptions;
using config::SeverityLevel;
using document::Diagnostic;
using document::DiagnosticLevel;

// The defaults give an error over the range 0 to 1, so a test that cares about the code alone can
// leave out the rest.
Diagnostic finding(std::string code, std::string message = "m", text::Span range = {0, 1},
                   DiagnosticLevel level = DiagnosticLevel::Error) {
  return Diagnostic{std::move(code), std::move(message), std::nullopt, range, level};
}

// Keeps the order of the diagnostics, so comparing the result also checks which list a merge put
// first.
std::vector<std::string> codes(const std::vector<Diagnostic>& diagnostics) {
  std::vector<std::string> out;
  for (const auto& d : diagnostics) out.push_back(d.code);
  return out;
}

// Returns the keys in the order the set iterates them, which is the order of first insertion, so
// comparisons against a vector check the order too.
std::vector<std::string> keys(const EvaluationState& state) {
  return {state.evaluated_keys.begin(), state.evaluated_keys.end()};
}

// A failure with one diagnostic named `code` and `valid` valid members.
ValidationFailure failure_with(std::string code, std::size_t valid = 0) {
  ValidationFailure failure;
  failure.diagnostics.push_back(finding(std::move(code)));
  failure.has_error = true;
  for (std::size_t i = 0; i < valid; ++i) {
    // The keys count up from 0, so a failure with two valid members holds 0 and 1 and includes the
    // member of a failure with one.
    failure.score.members.insert(MemberSet::Valid, MemberKey{i});
  }
  return failure;
}

ValidationResult success_with_keys(std::vector<std::string> evaluated) {
  EvaluationState state;
  for (auto& key : evaluated) state.evaluated_keys.insert(std::move(key));
  // The state converts into a successful result here, just as a `ValidationFailure` passed to the
  // merge functions below converts into a failed one.
  return state;
}

// The first argument is updated in place and ends up as the winner or, on a tie, as both
// candidates merged. The blocks fix the ranking one pair at a time: matched value checks beat
// valid members, and a matched type check beats evaluated members.
TEST(KeepBetterFailure, TheBetterScoreWinsAndTiesMerge) {
  {  // more valid members win; only the winner's diagnostics remain
    ValidationFailure best = failure_with("one", 1);
    keep_better_failure(best, failure_with("two", 2));
    EXPECT_EQ(codes(best.diagnostics), std::vector<std::string>{"two"});
    // The same two scores in the other order, so that winning depends on the score and not on
    // which candidate came first.
    ValidationFailure kept = failure_with("two", 2);
    keep_better_failure(kept, failure_with("one", 1));
    EXPECT_EQ(codes(kept.diagnostics), std::vector<std::string>{"two"});
  }
  {  // equal scores: both lists, the first candidate's first, errors or-ed, states merged
    ValidationFailure best = failure_with("first");
    // Cleared so that the true flag expected at the end can come from the candidate alone.
    best.has_error = false;
    best.state.evaluated_keys.insert("a");
    ValidationFailure candidate = failure_with("second");
    candidate.state.evaluated_keys.insert("b");
    keep_better_failure(best, std::move(candidate));
    EXPECT_EQ(codes(best.diagnostics), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(best.has_error);
    EXPECT_EQ(keys(best.state), (std::vector<std::string>{"a", "b"}));
  }
  {  // all const and enum checks passed beats more valid members
    ValidationFailure best = failure_with("members", 3);
    ValidationFailure candidate = failure_with("checks");
    // Two of two checks matched, set against three valid members and no checks at all.
    candidate.score.value_checks = candidate.score.value_check_matches = 2;
    keep_better_failure(best, std::move(candidate));
    EXPECT_EQ(codes(best.diagnostics), std::vector<std::string>{"checks"});
  }
  {  // zero checks are not "all matched": the member count decides
    ValidationFailure best = failure_with("members", 1);
    // Both counters are 0 and therefore equal, so comparing them alone would wrongly rank this
    // candidate above the one with a valid member.
    ValidationFailure candidate = failure_with("no-checks");
    keep_better_failure(best, std::move(candidate));
    EXPECT_EQ(codes(best.diagnostics), std::vector<std::string>{"members"});
  }
  {  // explicit type matched beats more evaluated members
    ValidationFailure best = failure_with("evaluated");
    best.score.members.insert(MemberSet::Evaluated, MemberKey{100});
    ValidationFailure candidate = failure_with("typed");
    candidate.score.type_checks = candidate.score.type_check_matches = 1;
    keep_better_failure(best, std::move(candidate));
    EXPECT_EQ(codes(best.diagnostics), std::vector<std::string>{"typed"});
  }
  {  // the blank start gives way to the first candidate, even an all-zero one
    // A default-constructed failure can thus be the start of a loop over candidates, with no
    // special case for the first.
    ValidationFailure best;
    ValidationFailure candidate;
    candidate.has_error = true;
    keep_better_failure(best, std::move(candidate));
    EXPECT_TRUE(best.has_error);
    EXPECT_TRUE(best.diagnostics.empty());
  }
}

TEST(EvaluationState, MergeKeepsFirstPositions) {
  EvaluationState a;
  a.evaluated_keys.insert("a");
  a.evaluated_keys.insert("b");
  a.evaluated_indices.insert(2);
  a.score.value_checks = 1;
  a.score.members.insert(MemberSet::Valid, MemberKey{101});
  EvaluationState b;
  b.evaluated_keys.insert("c");
  b.evaluated_keys.insert("a");
  b.evaluated_indices.insert(1);
  b.evaluated_indices.insert(2);
  b.score.value_checks = 2;
  b.score.members.insert(MemberSet::Valid, MemberKey{102});
  b.score.members.insert(MemberSet::Valid, MemberKey{101});
  // Merging appends what is new and leaves the rest in place. Keys a, b with c, a give a, b, c,
  // and indices 2 with 1, 2 give 2, 1, which is not sorted.
  a.merge(std::move(b));
  EXPECT_EQ(keys(a), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(std::vector<std::size_t>(a.evaluated_indices.begin(), a.evaluated_indices.end()),
            (std::vector<std::size_t>{2, 1}));
  // Counters are added, 1 + 2 = 3, while member sets are united: 101 is on both sides and counts
  // once beside 102.
  EXPECT_EQ(a.score.value_checks, 3u);
  EXPECT_EQ(a.score.members.size(MemberSet::Valid), 2u);
}

// Unlike a full merge, this one unites the member sets and does not add the counters:
// `value_checks` stays 1 instead of becoming 6.
TEST(EvaluationScore, MergePathsLeavesTheCounters) {
  EvaluationScore a;
  a.value_checks = 1;
  EvaluationScore b;
  b.value_checks = 5;
  b.members.insert(MemberSet::PresentRequired, MemberKey{103});
  a.merge_paths(b);
  EXPECT_EQ(a.value_checks, 1u);
  EXPECT_EQ(a.members.size(MemberSet::PresentRequired), 1u);
  EXPECT_EQ(b.members.size(MemberSet::PresentRequired), 1u);  // the source keeps its paths
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(EvaluationScore().empty());
}

// All the merged checks apply to the same value, so one failure makes the whole a failure, and no
// score decides between them as it does for alternatives.
TEST(MergeValidationResults, CombinesChecksOnOneValue) {
  {
    auto merged = merge_validation_results(success_with_keys({"a"}), success_with_keys({"b", "a"}));
    ASSERT_TRUE(merged.is_success());
    EXPECT_EQ(keys(merged.state()), (std::vector<std::string>{"a", "b"}));
  }
  {  // success and failure, either order: the failure with both states
    ValidationFailure failure = failure_with("x");
    // A success adds no error of its own, so a failure that holds only warnings must keep its flag
    // cleared after the merge.
    failure.has_error = false;
    failure.state.evaluated_keys.insert("f");
    auto merged = merge_validation_results(success_with_keys({"s"}), std::move(failure));
    ASSERT_FALSE(merged.is_success());
    EXPECT_FALSE(merged.failure().has_error);
    // The failure's keys come first even though the success was the first argument, because the
    // success is merged into the failure's state.
    EXPECT_EQ(keys(merged.state()), (std::vector<std::string>{"f", "s"}));
  }
  {  // two failures: diagnostics in order, scores summed, errors or-ed
    ValidationFailure first = failure_with("first");
    first.has_error = false;
    first.score.type_checks = 1;
    ValidationFailure second = failure_with("second");
    second.score.type_checks = 2;
    auto merged = merge_validation_results(std::move(first), std::move(second));
    EXPECT_EQ(codes(merged.failure().diagnostics), (std::vector<std::string>{"first", "second"}));
    // Scores are summed here, 1 + 2 = 3, where `keep_better_failure` would have compared them.
    EXPECT_EQ(merged.failure().score.type_checks, 3u);
    EXPECT_TRUE(merged.failure().has_error);
  }
}

// The first argument is the result of the condition and the second that of the branch taken.
// Whether each side's keys survive depends on its error flag.
TEST(MergeValidationResultInto, FoldsABranchIntoItsCondition) {
  {  // a failed `then` with errors: its diagnostics count, its keys do not
    ValidationFailure branch = failure_with("then");
    branch.state.evaluated_keys.insert("t");
    // The branch failed with errors, so its key `t` must not count as evaluated, while `c` from
    // the passed condition stays.
    auto merged = merge_validation_result_into(success_with_keys({"c"}), std::move(branch));
    ASSERT_FALSE(merged.is_success());
    EXPECT_EQ(codes(merged.failure().diagnostics), std::vector<std::string>{"then"});
    EXPECT_EQ(keys(merged.state()), std::vector<std::string>{"c"});
  }
  {  // a failing `if` with errors contributes neither diagnostics nor keys
    ValidationFailure condition = failure_with("if");
    condition.state.evaluated_keys.insert("c");
    // A condition that fails only selects the other branch. Its error must not reach the document,
    // so the result is a success with the key `e` alone.
    auto merged = merge_validation_result_into(std::move(condition), success_with_keys({"e"}));
    ASSERT_TRUE(merged.is_success());
    EXPECT_EQ(keys(merged.state()), std::vector<std::string>{"e"});
  }
  {  // an `if` with warnings only: its diagnostics first
    ValidationFailure condition = failure_with("if-warning");
    // Without the error flag the condition counts as met, and its warnings have to be kept for the
    // user.
    condition.has_error = false;
    auto merged = merge_validation_result_into(std::move(condition), failure_with("then"));
    EXPECT_EQ(codes(merged.failure().diagnostics), (std::vector<std::string>{"if-warning", "then"}));
    EXPECT_TRUE(merged.failure().has_error);
  }
}

TEST(FailureFromDiagnostics, PutsTheGivenDiagnosticsFirst) {
  // An empty list leaves a success as it is, so passing on directive diagnostics costs nothing
  // when there are none.
  EXPECT_TRUE(failure_from_diagnostics(success_with_keys({"a"}), {}).is_success());
  auto from_success = failure_from_diagnostics(success_with_keys({"a"}), {finding("directive")});
  ASSERT_FALSE(from_success.is_success());
  // The added diagnostic has the level Error by default, yet the flag stays false: it is carried
  // over from the given result and not worked out from the added list.
  EXPECT_FALSE(from_success.failure().has_error);
  EXPECT_EQ(keys(from_success.state()), std::vector<std::string>{"a"});
  auto from_failure = failure_from_diagnostics(failure_with("own"), {finding("directive")});
  EXPECT_EQ(codes(from_failure.failure().diagnostics), (std::vector<std::string>{"directive", "own"}));
  EXPECT_TRUE(from_failure.failure().has_error);
}

TEST(MergeCandidateDiagnostics, KeepsNeedlessDisablesOnlyWhenEveryCandidateHasThem) {
  // The two reports share code, message and level and differ in their range alone, so the range
  // must be part of what makes reports equal.
  const Diagnostic noqa = finding("unused-noqa", "don't need", {5, 9}, DiagnosticLevel::Warning);
  const Diagnostic other_noqa = finding("unused-noqa", "don't need", {20, 24}, DiagnosticLevel::Warning);
  // Only one candidate needed no disable: the report goes.
  EXPECT_EQ(codes(merge_candidate_diagnostics({{noqa, finding("a")}, {finding("b")}})),
            (std::vector<std::string>{"a", "b"}));
  // Both report it alike: once. Other duplicates stay.
  EXPECT_EQ(codes(merge_candidate_diagnostics({{noqa, finding("a")}, {finding("a"), noqa}})),
            (std::vector<std::string>{"unused-noqa", "a", "a"}));
  // Different ranges are different reports; an empty candidate list removes them all.
  EXPECT_EQ(codes(merge_candidate_diagnostics({{noqa}, {other_noqa}})), std::vector<std::string>{});
  EXPECT_EQ(codes(merge_candidate_diagnostics({{noqa}, {noqa}, {}})), std::vector<std::string>{});
  // The need for agreement holds for `unused-noqa` alone. Other findings survive even when a
  // candidate, here the empty one, does not have them.
  EXPECT_EQ(codes(merge_candidate_diagnostics({{finding("a")}, {}, {finding("b")}})),
            (std::vector<std::string>{"a", "b"}));
}

TEST(ValidationDiagnostics, LevelsAndFailureFlags) {
  std::vector<Diagnostic> diagnostics;
  // Off adds nothing to the list, which is why four pushes leave three diagnostics.
  push_error_rule_diagnostic(kind::Nothing{}, {1, 2}, SeverityLevel::Off, diagnostics);
  push_warn_rule_diagnostic(kind::KeyEmpty{}, {1, 2}, SeverityLevel::Warn, diagnostics);
  push_error_rule_diagnostic(kind::ArrayContains{}, {3, 4}, SeverityLevel::Error, diagnostics);
  push_warning_diagnostic(kind::UnusedNoqa{"enum"}, {5, 6}, diagnostics);
  ASSERT_EQ(diagnostics.size(), 3u);
  EXPECT_EQ(diagnostics[0], (Diagnostic{"key-empty", "an empty key is discouraged", std::nullopt, {1, 2},
                                        DiagnosticLevel::Warning}));
  EXPECT_EQ(diagnostics[1].level, DiagnosticLevel::Error);
  EXPECT_EQ(diagnostics[2].level, DiagnosticLevel::Warning);

  // A switched-off type mismatch still fails, with its type check counted.
  CommonLintRules rules;
  // Switching the rule off hides the message but must not turn a wrong type into a match, so the
  // error flag and the counted check remain.
  rules.type_mismatch = ErrorRuleOptions{true};
  auto mismatch = type_mismatch_failure("Integer", document::ValueKind::String, {0, 3}, &rules);
  EXPECT_TRUE(mismatch.failure().diagnostics.empty());
  EXPECT_TRUE(mismatch.failure().has_error);
  EXPECT_EQ(mismatch.failure().score.type_checks, 1u);
  // `disabled` without a value leaves the rule on.
  rules.type_mismatch = ErrorRuleOptions{std::nullopt};
  EXPECT_EQ(type_mismatch_failure("Integer", document::ValueKind::String, {0, 3}, &rules).failure().diagnostics,
            (std::vector<Diagnostic>{{"type-mismatch", "expected a value of type Integer, but found String",
                                      std::nullopt, {0, 3}, DiagnosticLevel::Error}}));

  EXPECT_TRUE(check_empty_key("a", {0, 1}, std::nullopt).is_success());
  auto empty_key = check_empty_key("", {0, 2}, std::nullopt);
  EXPECT_EQ(codes(empty_key.failure().diagnostics), std::vector<std::string>{"key-empty"});
  EXPECT_FALSE(empty_key.failure().has_error);
  // With the rule off an empty key still comes back as a failure, but as one with no diagnostics
  // and no error. This differs from the switched-off type mismatch above, which keeps its error
  // flag.
  auto empty_key_off = check_empty_key("", {0, 2}, WarnRuleOptions{true});
  EXPECT_TRUE(empty_key_off.failure().diagnostics.empty());
  EXPECT_FALSE(empty_key_off.failure().has_error);

  auto nothing = schema_matches_nothing_failure({4, 5});
  EXPECT_EQ(codes(nothing.failure().diagnostics), std::vector<std::string>{"nothing"});
  EXPECT_TRUE(nothing.failure().has_error);
  // Here the flag follows the levels in the list: a lone warning makes a failure without an error.
  EXPECT_FALSE(validation_failure_from_errors({finding("w", "m", {0, 1}, DiagnosticLevel::Warning)})
                   .failure()
                   .has_error);

  // A disabled rule gives no diagnostic at all, whereas an explicit `false` leaves the warning on.
  EXPECT_EQ(schema_resolution_warning("failed", {0, 4}, WarnRuleOptions{true}), std::nullopt);
  EXPECT_EQ(schema_resolution_warning("failed", {0, 4}, WarnRuleOptions{false}),
            (Diagnostic{"schema-resolution", "failed", std::nullopt, {0, 4}, DiagnosticLevel::Warning}));
}

}  // namespace
}  // namespace varno::validate
