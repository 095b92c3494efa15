#pragma once
// The own checks of booleans, integers, floats and the date-time kinds: what
// their schema's keywords ask of one value. Each check adds its finding to one
// list and marks the value as failed; a check whose rule a directive switches
// off still fails the value but adds nothing. A rule switched off where its
// check passed (or had no keyword) is a needless disable, reported through the
// caller's report. The keywords arrive as plain records, so the checks know
// nothing of how schemas are held.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/float.hpp"
#include "varno-comment-directive/value/integer.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-text/span.hpp"
#include "varno-validator/validate/evaluation.hpp"
#include "varno-validator/validate/string_checks.hpp"
#include "varno-validator/validate/validation_error.hpp"

namespace varno::validate {

using ErrorRule = std::optional<comment_directive::ErrorRuleOptions>;

// The findings, the failed flag and the counted `const` and `enum` checks of
// one value's own checks.
class OwnChecks {
 public:
  OwnChecks(text::Span range, const comment_directive::CommonLintRules* rules, NeedlessDisableReport report)
      : range_(range), rules_(rules), report_(std::move(report)) {}

  // A check that rejected the value: its finding at the rule's level.
  void fail(ValidationErrorKind kind, const ErrorRule& rule);
  // A check that passed or had no keyword: a rule at level off is needless.
  void pass(std::string_view rule_name, config::SeverityLevel level);
  void pass(std::string_view rule_name, const ErrorRule& rule);
  // Whether a check gave a finding, a needless disable or both.
  bool has_diagnostics() const { return !diagnostics_.empty(); }
  std::vector<document::Diagnostic>& diagnostics() { return diagnostics_; }
  EvaluationScore& score() { return score_; }
  const comment_directive::CommonLintRules* rules() const { return rules_; }
  // The needless-disable report, taken away for checks that make none.
  NeedlessDisableReport take_report() { return std::exchange(report_, {}); }
  void set_report(NeedlessDisableReport report) { report_ = std::move(report); }
  text::Span range() const { return range_; }

  // The common rule at `member`, absent without rules.
  const ErrorRule& common(ErrorRule comment_directive::CommonLintRules::*member) const;
  // "enum", else its former name "enumerate".
  const ErrorRule& enum_rule() const;

  // `const` compared with `equal`; the texts of the finding by `show`.
  template <class T, class Equal, class Show>
  void check_const(const std::optional<T>& expected, const T& value, Equal equal, Show show);
  // `enum` searched in order with `equal`.
  template <class List, class T, class Equal, class Show>
  void check_enum(const std::optional<List>& allowed, const T& value, Equal equal, Show show);

  // Success with the counted checks when nothing was found and nothing
  // failed; otherwise a failure holding them.
  ValidationResult result() &&;

 private:
  void count(bool single, bool matched);

  text::Span range_;
  const comment_directive::CommonLintRules* rules_;
  NeedlessDisableReport report_;
  std::vector<document::Diagnostic> diagnostics_;
  EvaluationScore score_;
  bool failed_ = false;
};

struct IntegerKeywords {
  std::optional<std::int64_t> const_value = std::nullopt;
  std::optional<std::span<const std::int64_t>> enum_values = std::nullopt;
  std::optional<std::int64_t> maximum = std::nullopt;
  std::optional<std::int64_t> minimum = std::nullopt;
  std::optional<std::int64_t> exclusive_maximum = std::nullopt;
  std::optional<std::int64_t> exclusive_minimum = std::nullopt;
  std::optional<std::int64_t> multiple_of = std::nullopt;
};

struct FloatKeywords {
  std::optional<double> const_value = std::nullopt;
  std::optional<std::span<const double>> enum_values = std::nullopt;
  std::optional<double> maximum = std::nullopt;
  std::optional<double> minimum = std::nullopt;
  std::optional<double> exclusive_maximum = std::nullopt;
  std::optional<double> exclusive_minimum = std::nullopt;
  std::optional<double> multiple_of = std::nullopt;
};

// An integer against an integer schema: `const`, `enum`, the bounds, `multipleOf`.
void check_integer(OwnChecks& checks, std::int64_t value, const IntegerKeywords& keywords,
                   const comment_directive::IntegerLintRules* rules);

// An integer against a float schema: compared as the nearest float, findings
// shown with integers, and no needless-disable report at all.
void check_integer_against_floats(OwnChecks& checks, std::int64_t value, const FloatKeywords& keywords,
                                  const comment_directive::IntegerLintRules* rules);

// A float against a float schema.
void check_float(OwnChecks& checks, double value, const FloatKeywords& keywords,
                 const comment_directive::FloatLintRules* rules);

// Whether `value` is a multiple of `divisor` as floats compare them: the
// quotient lies within a few units of rounding of a whole number.
bool float_is_multiple_of(double value, double divisor);

// A float turned into an integer toward zero, saturating at the ends of the
// range; NaN gives 0.
std::int64_t float_to_integer_toward_zero(double value);

// ---------------------------------------------------------------------------

template <class T, class Equal, class Show>
void OwnChecks::check_const(const std::optional<T>& expected, const T& value, Equal equal, Show show) {
  const ErrorRule& rule = common(&comment_directive::CommonLintRules::const_value);
  if (!expected) {
    pass("const-value", rule);
    return;
  }
  const bool matched = equal(*expected, value);
  count(true, matched);
  if (!matched) fail(kind::Const{show(*expected), show(value)}, rule);
}

template <class List, class T, class Equal, class Show>
void OwnChecks::check_enum(const std::optional<List>& allowed, const T& value, Equal equal, Show show) {
  if (!allowed) {
    pass("enum", enum_rule());
    return;
  }
  bool matched = false;
  for (const auto& candidate : *allowed) {
    if (equal(candidate, value)) {
      matched = true;
      break;
    }
  }
  count(allowed->size() == 1, matched);
  if (matched) return;
  std::vector<std::string> texts;
  texts.reserve(allowed->size());
  for (const auto& candidate : *allowed) texts.push_back(show(candidate));
  fail(kind::Enum{std::move(texts), show(value)}, enum_rule());
}

}  // namespace varno::validate
