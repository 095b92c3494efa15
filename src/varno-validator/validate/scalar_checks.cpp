/*
 * Checks one integer or float against the keywords of its schema and gathers the outcome in an
 * `OwnChecks`. The three check functions take the keywords in a fixed order: `const`, `enum`, the
 * four bounds, then `multipleOf`. Each check ends in `fail`, which records a finding and the
 * failed flag, or in `pass`, which may report a needless disable. A failed check does not stop the
 * later ones, so one value can collect several findings. `result` finally moves the gathered parts
 * out as a success or a failure.
 */
#include "varno-validator/validate/scalar_checks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/float_text.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"

namespace varno::validate {
namespace {

using comment_directive::rule_level;
using config::SeverityLevel;

// `rule_of` and `enum_rule` return references, so the absent rule needs static storage; a local
// would dangle.
const ErrorRule kAbsentRule;

template <class Rules>
const ErrorRule& rule_of(const Rules* rules, ErrorRule Rules::*member) {
  return rules ? rules->*member : kAbsentRule;
}

std::string integer_text(std::int64_t value) { return std::to_string(value); }
std::string float_text(double value) { return platform::document_float_text(value); }

bool same_integer(std::int64_t a, std::int64_t b) { return a == b; }
// NaN equals nothing, and 0.0 equals -0.0.
bool same_float(double a, double b) { return a == b; }

// The remainder test without the two cases that overflow: a divisor of 0 is
// not checked, and every integer is a multiple of 1 and -1.
bool integer_is_multiple_of(std::int64_t value, std::int64_t divisor) {
  // The smallest 64-bit integer divided by -1 has no representable quotient, which makes even `%`
  // undefined, so -1 must leave here. Other divisors use the plain remainder: 6 by 4 leaves 2 and
  // fails.
  if (divisor == 0 || divisor == 1 || divisor == -1) return true;
  return value % divisor == 0;
}

// One bound check: `within` says whether the value passes; the finding is
// built only when it does not.
template <class Kind, class Rules>
void check_bound(OwnChecks& checks, bool present, bool within, Kind kind, const Rules* rules,
                 ErrorRule Rules::*member, bool report_needless) {
  const ErrorRule& rule = rule_of(rules, member);
  if (present && !within) {
    checks.fail(std::move(kind), rule);
  } else if (report_needless) {
    // The default-made `Kind{}` serves only to look up the rule name. `kind` itself, with its
    // bound and value, is needed just for a finding.
    checks.pass(validation_error_rule(Kind{}), rule);
  }
}

}  // namespace

const ErrorRule& OwnChecks::common(ErrorRule comment_directive::CommonLintRules::*member) const {
  return rule_of(rules_, member);
}

const ErrorRule& OwnChecks::enum_rule() const {
  return rules_ ? comment_directive::enum_rule_option(*rules_) : kAbsentRule;
}

void OwnChecks::fail(ValidationErrorKind kind, const ErrorRule& rule) {
  push_error_rule_diagnostic(std::move(kind), range_, rule_level(rule), diagnostics_);
  // Set apart from the list because a rule at level off leaves no finding, and the value must
  // still count as failed.
  failed_ = true;
}

void OwnChecks::pass(std::string_view rule_name, SeverityLevel level) {
  // The report is empty when the caller has none or `take_report` has removed it, and calling an
  // empty function would throw.
  if (report_ && level == SeverityLevel::Off) report_(rule_name, diagnostics_);
}

void OwnChecks::pass(std::string_view rule_name, const ErrorRule& rule) { pass(rule_name, rule_level(rule)); }

// `single` marks a check that allows exactly one value: a `const`, or an `enum` of one entry. Such
// a check raises both pairs of counters, so an `enum` of three entries that matches adds 1 to the
// first pair and nothing to the second.
void OwnChecks::count(bool single, bool matched) {
  ++score_.value_checks;
  score_.value_check_matches += matched;
  if (!single) return;
  ++score_.single_value_checks;
  score_.single_value_check_matches += matched;
}

ValidationResult OwnChecks::result() && {
  // Both tests are needed: a needless disable gives a finding without a failure, and a silenced
  // rule gives a failure without a finding. Either one rules out a plain success.
  if (diagnostics_.empty() && !failed_) {
    EvaluationState state;
    state.score = std::move(score_);
    return state;
  }
  // The members are moved from here, so the object must not be used for further checks afterwards.
  return ValidationFailure{EvaluationState(), std::move(diagnostics_), std::move(score_), failed_};
}

void check_integer(OwnChecks& checks, std::int64_t value, const IntegerKeywords& keywords,
                   const comment_directive::IntegerLintRules* rules) {
  using R = comment_directive::IntegerLintRules;
  checks.check_const(keywords.const_value, value, same_integer, integer_text);
  checks.check_enum(keywords.enum_values, value, same_integer, integer_text);
  const auto bound = [](const std::optional<std::int64_t>& keyword) { return keyword.value_or(0); };
  // The plain bounds include their limit and the exclusive ones do not: 10 passes a `maximum` of
  // 10 but fails an `exclusiveMaximum` of 10.
  check_bound(checks, keywords.maximum.has_value(), value <= bound(keywords.maximum),
              kind::IntegerMaximum{bound(keywords.maximum), value}, rules, &R::integer_maximum, true);
  check_bound(checks, keywords.minimum.has_value(), value >= bound(keywords.minimum),
              kind::IntegerMinimum{bound(keywords.minimum), value}, rules, &R::integer_minimum, true);
  check_bound(checks, keywords.exclusive_maximum.has_value(), value < bound(keywords.exclusive_maximum),
              kind::IntegerExclusiveMaximum{bound(keywords.exclusive_maximum), value}, rules,
              &R::integer_exclusive_maximum, true);
  check_bound(checks, keywords.exclusive_minimum.has_value(), value > bound(keywords.exclusive_minimum),
              kind::IntegerExclusiveMinimum{bound(keywords.exclusive_minimum), value}, rules,
              &R::integer_exclusive_minimum, true);
  check_bound(checks, keywords.multiple_of.has_value(), integer_is_multiple_of(value, bound(keywords.multiple_of)),
              kind::IntegerMultipleOf{value, bound(keywords.multiple_of)}, rules, &R::integer_multiple_of, true);
}

void check_integer_against_floats(OwnChecks& checks, std::int64_t value, const FloatKeywords& keywords,
                                  const comment_directive::IntegerLintRules* rules) {
  using R = comment_directive::IntegerLintRules;
  // Above 2 to the 53rd, neighbouring integers can share one float: 9007199254740993 becomes
  // 9007199254740992.0 and so equals a `const` of that value.
  const auto converted = static_cast<double>(value);
  // This road makes no needless-disable report.
  NeedlessDisableReport report = checks.take_report();
  checks.check_const(keywords.const_value, converted, same_float, float_text);
  checks.check_enum(keywords.enum_values, converted, same_float, float_text);
  // Findings show truncated numbers while the comparison uses the floats: 3 against a `maximum` of
  // 2.5 fails and is shown with a maximum of 2.
  const auto shown = float_to_integer_toward_zero(converted);
  const auto bound = [](const std::optional<double>& keyword) { return keyword.value_or(0.0); };
  const auto as_integer = [&](const std::optional<double>& keyword) {
    return float_to_integer_toward_zero(bound(keyword));
  };
  check_bound(checks, keywords.maximum.has_value(), bound(keywords.maximum) >= converted,
              kind::IntegerMaximum{as_integer(keywords.maximum), shown}, rules, &R::integer_maximum, false);
  check_bound(checks, keywords.minimum.has_value(), bound(keywords.minimum) <= converted,
              kind::IntegerMinimum{as_integer(keywords.minimum), shown}, rules, &R::integer_minimum, false);
  check_bound(checks, keywords.exclusive_maximum.has_value(), converted < bound(keywords.exclusive_maximum),
              kind::IntegerExclusiveMaximum{as_integer(keywords.exclusive_maximum), shown}, rules,
              &R::integer_exclusive_maximum, false);
  check_bound(checks, keywords.exclusive_minimum.has_value(), bound(keywords.exclusive_minimum) < converted,
              kind::IntegerExclusiveMinimum{as_integer(keywords.exclusive_minimum), shown}, rules,
              &R::integer_exclusive_minimum, false);
  // Only a divisor above 0 is checked (so a NaN divisor is not).
  const double divisor = bound(keywords.multiple_of);
  // An infinite divisor passes the test for being above 0 and is then rejected by `isfinite`, so
  // the value fails.
  check_bound(checks, keywords.multiple_of.has_value() && divisor > 0,
              std::isfinite(divisor) && float_is_multiple_of(converted, divisor),
              kind::IntegerMultipleOf{shown, float_to_integer_toward_zero(divisor)}, rules, &R::integer_multiple_of,
              false);
  // Given back only after the last check, so that checks made later on the same object can report
  // again. It was taken before `const` and `enum` because those call `pass` by themselves.
  checks.set_report(std::move(report));
}

void check_float(OwnChecks& checks, double value, const FloatKeywords& keywords,
                 const comment_directive::FloatLintRules* rules) {
  using R = comment_directive::FloatLintRules;
  checks.check_const(keywords.const_value, value, same_float, float_text);
  checks.check_enum(keywords.enum_values, value, same_float, float_text);
  const auto bound = [](const std::optional<double>& keyword) { return keyword.value_or(0.0); };
  // Every comparison with NaN is false, so a NaN value or bound fails each bound.
  check_bound(checks, keywords.maximum.has_value(), value <= bound(keywords.maximum),
              kind::FloatMaximum{bound(keywords.maximum), value}, rules, &R::float_maximum, true);
  check_bound(checks, keywords.minimum.has_value(), value >= bound(keywords.minimum),
              kind::FloatMinimum{bound(keywords.minimum), value}, rules, &R::float_minimum, true);
  check_bound(checks, keywords.exclusive_maximum.has_value(), value < bound(keywords.exclusive_maximum),
              kind::FloatExclusiveMaximum{bound(keywords.exclusive_maximum), value}, rules,
              &R::float_exclusive_maximum, true);
  check_bound(checks, keywords.exclusive_minimum.has_value(), value > bound(keywords.exclusive_minimum),
              kind::FloatExclusiveMinimum{bound(keywords.exclusive_minimum), value}, rules,
              &R::float_exclusive_minimum, true);
  // A value that is not finite fails first; then a divisor that is not
  // finite; a divisor of 0 or below is ignored.
  const double divisor = bound(keywords.multiple_of);
  // The finite tests come before the sign test, so a divisor of negative infinity fails the value,
  // while a divisor of -2 lets any finite value pass.
  const bool within = std::isfinite(value) && std::isfinite(divisor) &&
                      (divisor <= 0 || float_is_multiple_of(value, divisor));
  check_bound(checks, keywords.multiple_of.has_value(), within, kind::FloatMultipleOf{value, divisor}, rules,
              &R::float_multiple_of, true);
}

bool float_is_multiple_of(double value, double divisor) {
  const double quotient = value / divisor;
  // The tolerance grows with the quotient, as its rounding error does, and the floor of 1.0 keeps
  // it from shrinking to nothing near 0. For 0.3 by 0.1 the quotient is about 2.9999999999999996,
  // off from 3 by 4.4e-16 and well inside the 5.3e-15 allowed; 0.35 by 0.1 is off by about 0.5 and
  // fails.
  const double tolerance = 8 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(quotient), 1.0);
  return std::fabs(quotient - std::round(quotient)) <= tolerance;
}

std::int64_t float_to_integer_toward_zero(double value) {
  // NaN would slip through both range tests below and reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr double kTop = 9223372036854775808.0;  // 2 to the 63rd
  // The largest 64-bit integer, 2 to the 63rd less 1, has no exact float, so the test is against
  // the power itself and includes it.
  if (value >= kTop) return std::numeric_limits<std::int64_t>::max();
  // The lower end is exactly representable, so it is left to the cast; only values below it
  // saturate.
  if (value < -kTop) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

}  // namespace varno::validate
