/*
 * Checks single floats and integers against bounds, multiples, const and enum values by calling
 * the check functions directly, with no schema text or document in between. The small outcome
 * helpers hand a lambda to `run_checks`, which builds an `OwnChecks`, lets the check write into
 * it, and flattens the result into an `Outcome` of messages, a failure flag and needlessly
 * disabled rules. The tests are mostly tables compared with exact message text, so number
 * formatting is pinned along with the verdict. The scoring test goes round that helper, because an
 * `Outcome` carries no score.
 */
#include "varno-validator/validate/scalar_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace varno::validate {
namespace {

using document::Diagnostic;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The lowest value has no positive counterpart in 64 bits, so negating it or dividing it by -1
// overflows. The multiple-of rows lean on this.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// `failed` is kept apart from `messages` because a check under a rule that is off fails without
// leaving a message.
struct Outcome {
  std::vector<std::string> messages;
  bool failed = false;
  std::vector<std::string> needless;  // rule names reported as needlessly disabled
};

// Runs one check function and collects what it found.
template <class Run>
Outcome run_checks(Run run, const comment_directive::CommonLintRules* common = nullptr) {
  Outcome outcome;
  // The callback writes to `outcome` by reference, so `outcome` has to be declared before `checks`
  // and outlive it. The rule name arrives as a view and is copied into a string at once.
  OwnChecks checks({0, 1}, common, [&](std::string_view rule, std::vector<Diagnostic>&) {
    outcome.needless.emplace_back(rule);
  });
  run(checks);
  // Taking the result consumes `checks`, so the check must have run before this and nothing may
  // use `checks` after it.
  ValidationResult result = std::move(checks).result();
  if (!result.is_success()) {
    for (const Diagnostic& d : result.failure().diagnostics) outcome.messages.push_back(d.message);
    outcome.failed = result.failure().has_error;
  }
  return outcome;
}

Outcome float_outcome(double value, FloatKeywords keywords, const comment_directive::FloatLintRules* rules = nullptr) {
  return run_checks([&](OwnChecks& checks) { check_float(checks, value, keywords, rules); });
}

Outcome integer_outcome(std::int64_t value, IntegerKeywords keywords,
                        const comment_directive::IntegerLintRules* rules = nullptr) {
  return run_checks([&](OwnChecks& checks) { check_integer(checks, value, keywords, rules); });
}

// The keywords are those of a float schema, but the lint rules stay the integer ones: they follow
// the type of the value, not that of the schema.
Outcome integer_under_floats(std::int64_t value, FloatKeywords keywords,
                             const comment_directive::IntegerLintRules* rules = nullptr) {
  return run_checks([&](OwnChecks& checks) { check_integer_against_floats(checks, value, keywords, rules); });
}

using Messages = std::vector<std::string>;

// A NaN on either side fails a bound, since comparisons with it are false, and a NaN value fails
// const as well. Negative zero equals zero. An empty enum is a keyword that is present and matches
// nothing, unlike an absent one. Numbers are printed without an exponent: 1e-7 becomes 0.0000001,
// and 1e308 a 1 with 308 zeros.
TEST(FloatChecks, BoundsNaNAndInfinities) {
  struct Case {
    double value;
    FloatKeywords keywords;
    Messages messages;
  };
  const Case cases[] = {
      {1.5, {.maximum = 1.5}, {}},
      {2.0, {.maximum = 1.5}, {"the value must be ≤ 1.5, but found 2"}},
      {kNaN, {.minimum = 0}, {"the value must be ≥ 0, but found NaN"}},
      {kNaN, {.const_value = 1.0}, {"the value must be const value \"1\", but found \"NaN\""}},
      {kInf, {.maximum = 1e308},
       {"the value must be ≤ 1" + std::string(308, '0') + ", but found inf"}},
      {-kInf, {.exclusive_minimum = 0}, {"the value must be > 0, but found -inf"}},
      {1.0, {.maximum = kNaN}, {"the value must be ≤ NaN, but found 1"}},
      {3.0, {.exclusive_maximum = 3.0}, {"the value must be < 3, but found 3"}},
      {2.9, {.exclusive_maximum = 3.0}, {}},
      {-0.0, {.const_value = 0.0}, {}},
      {2.5, {.enum_values = std::span<const double>()}, {"the value must be one of [], but found 2.5"}},
      {1e-7, {.minimum = 1e21}, {"the value must be ≥ 1000000000000000000000, but found 0.0000001"}},
  };
  for (const Case& c : cases) {
    Outcome outcome = float_outcome(c.value, c.keywords);
    EXPECT_EQ(outcome.messages, c.messages) << c.value;
    // No rule is switched off in these rows, so a failure and a message must come together.
    EXPECT_EQ(outcome.failed, !c.messages.empty()) << c.value;
  }
  // The keywords hold only a span, so the array needs a name and must live until the check has
  // run.
  const double two[] = {1, 2};
  EXPECT_EQ(float_outcome(2.5, {.enum_values = std::span<const double>(two)}).messages,
            Messages{"the value must be one of [1, 2], but found 2.5"});
}

// 0.3 / 0.1 gives 2.9999999999999996 in doubles, so an exact test would refuse a true multiple.
// The tolerance must still be tight for small divisors: 1.5e-8 is one and a half times 1e-8 and
// has to fail. A zero or negative divisor asks nothing, so 5 passes against -2, yet a NaN value
// fails even against 0. For 1e308 / 1e-308 the quotient overflows to infinity, which is no
// multiple.
TEST(FloatChecks, MultipleOfWithoutFalseFailuresFromRounding) {
  struct Case {
    double value;
    double divisor;
    bool multiple;
  };
  const Case cases[] = {
      {0.3, 0.1, true},   {0.35, 0.1, false},   {4.5, 0.1, true},      {1e-8 * 3, 1e-8, true},
      {12.00000001, 1e-8, true}, {1.5e-8, 1e-8, false}, {19.99, 0.01, true},  {-7.0, 3.5, true},
      {5.0, 0.0, true},   {5.0, -2.0, true},    {kInf, 1.0, false},    {kNaN, 0.0, false},
      {1.0, kInf, false}, {1e308, 1e-308, false},
  };
  for (const Case& c : cases) {
    Outcome outcome = float_outcome(c.value, {.multiple_of = c.divisor});
    EXPECT_EQ(outcome.messages.empty(), c.multiple) << c.value << " / " << c.divisor;
  }
  EXPECT_EQ(float_outcome(0.35, {.multiple_of = 0.1}).messages,
            Messages{"the value 0.35 is not a multiple of 0.1"});
}

// The sign of the divisor does not matter and a divisor of 0 asks nothing. The lowest value
// against -1 must pass without a plain `%`, which is undefined in C++ when the quotient does not
// fit. One value can fail several keywords: 12 breaks both the maximum of 10 and the multiple of
// 5, and the messages must come in that order.
TEST(IntegerChecks, BoundsAndMultiples) {
  struct Case {
    std::int64_t value;
    IntegerKeywords keywords;
    Messages messages;
  };
  const Case cases[] = {
      {10, {.maximum = 10}, {}},
      {11, {.maximum = 10}, {"the value must be ≤ 10, but found 11"}},
      {10, {.exclusive_maximum = 10}, {"the value must be < 10, but found 10"}},
      {10, {.exclusive_minimum = 10}, {"the value must be > 10, but found 10"}},
      {-7, {.multiple_of = 7}, {}},
      {-7, {.multiple_of = -7}, {}},
      {7, {.multiple_of = 2}, {"the value 7 is not a multiple of 2"}},
      {7, {.multiple_of = 0}, {}},
      {kMin, {.multiple_of = -1}, {}},
      {kMin, {.multiple_of = kMin}, {}},
      {kMax, {.multiple_of = kMin}, {"the value 9223372036854775807 is not a multiple of -9223372036854775808"}},
      {kMin, {.maximum = kMax, .minimum = kMin}, {}},
      {12, {.maximum = 10, .multiple_of = 5},
       {"the value must be ≤ 10, but found 12", "the value 12 is not a multiple of 5"}},
      {-3, {.const_value = 5}, {"the value must be const value \"5\", but found \"-3\""}},
  };
  for (const Case& c : cases) {
    Outcome outcome = integer_outcome(c.value, c.keywords);
    EXPECT_EQ(outcome.messages, c.messages) << c.value;
    EXPECT_EQ(outcome.failed, !c.messages.empty()) << c.value;
  }
}

// The comparison uses the float bound, but the message shows it cut to an integer: 3 fails against
// 2.5 and reads "≤ 2". NaN is shown as 0 and infinity as the largest integer, while const keeps
// its fraction. The value passes through a double too: 2^53 + 1 rounds to 9007199254740992, equals
// the exclusive maximum and is reported in rounded form. The largest integer rounds up to 2^63, so
// turning it back has to saturate.
TEST(IntegerChecks, AgainstAFloatSchemaShowIntegers) {
  struct Case {
    std::int64_t value;
    FloatKeywords keywords;
    Messages messages;
  };
  const Case cases[] = {
      {3, {.maximum = 2.5}, {"the value must be ≤ 2, but found 3"}},
      {3, {.multiple_of = 1.5}, {}},
      {3, {.multiple_of = 0.7}, {"the value 3 is not a multiple of 0"}},
      {3, {.multiple_of = -0.5}, {}},
      {3, {.multiple_of = kNaN}, {}},
      {3, {.multiple_of = kInf}, {"the value 3 is not a multiple of 9223372036854775807"}},
      {1, {.const_value = 1.5}, {"the value must be const value \"1.5\", but found \"1\""}},
      {1, {.maximum = kNaN}, {"the value must be ≤ 0, but found 1"}},
      {kMax, {.maximum = 9.2e18}, {"the value must be ≤ 9200000000000000000, but found 9223372036854775807"}},
      {kMin, {.minimum = -1e300}, {}},
      {kMin, {.exclusive_minimum = -9223372036854775808.0},
       {"the value must be > -9223372036854775808, but found -9223372036854775808"}},
      {(std::int64_t{1} << 53) + 1, {.exclusive_maximum = 9007199254740992.0},
       {"the value must be < 9007199254740992, but found 9007199254740992"}},
  };
  for (const Case& c : cases) {
    Outcome outcome = integer_under_floats(c.value, c.keywords);
    EXPECT_EQ(outcome.messages, c.messages) << c.value;
    EXPECT_EQ(outcome.failed, !c.messages.empty()) << c.value;
  }
}

TEST(ScalarChecks, SwitchedOffRulesFailSilentlyOrAreNeedless) {
  comment_directive::IntegerLintRules off;
  off.integer_maximum = comment_directive::ErrorRuleOptions{true};
  // A failed check under a rule that is off: no finding, still failed.
  Outcome failed = integer_outcome(11, {.maximum = 10}, &off);
  EXPECT_EQ(failed.messages, Messages{});
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.needless, std::vector<std::string>{});
  // A passing check, and an absent keyword, under a rule that is off: needless.
  EXPECT_EQ(integer_outcome(3, {.maximum = 10}, &off).needless, std::vector<std::string>{"integer-maximum"});
  EXPECT_EQ(integer_outcome(3, {}, &off).needless, std::vector<std::string>{"integer-maximum"});
  // Under a float schema no needless disable is reported.
  EXPECT_EQ(integer_under_floats(3, {.maximum = 10}, &off).needless, std::vector<std::string>{});

  // The const and enum rules reach the check through the `OwnChecks` constructor, not through the
  // integer rules, which are null here.
  comment_directive::CommonLintRules common;
  common.const_value = comment_directive::ErrorRuleOptions{true};
  common.enumerate = comment_directive::ErrorRuleOptions{true};
  const auto both = [&](const IntegerKeywords& keywords) {
    return run_checks([&](OwnChecks& checks) { check_integer(checks, 5, keywords, nullptr); }, &common);
  };
  // A const that is present and matches does not make its disabled rule needless, unlike the
  // passing maximum above. Only the absent enum is named.
  EXPECT_EQ(both({.const_value = 5}).needless, std::vector<std::string>{"enum"});
  EXPECT_EQ(both({}).needless, (std::vector<std::string>{"const-value", "enum"}));
  Outcome silenced = both({.const_value = 7});
  EXPECT_TRUE(silenced.failed);
  EXPECT_EQ(silenced.messages, Messages{});
}

// An enum of one value counts as a single-value check just as a const does, while an enum of two
// counts only as a value check. For 5 against const 3 and enum [3, 4] that makes two checks with
// no match, one of them single-valued, hence 2, 0, 1, 0. The score must be there for passing and
// failing results alike.
TEST(ScalarChecks, ConstAndEnumAreCounted) {
  const std::int64_t one[] = {3};
  const std::int64_t two[] = {3, 4};
  const auto score_of = [](std::int64_t value, IntegerKeywords keywords) {
    OwnChecks checks({0, 1}, nullptr, {});
    check_integer(checks, value, keywords, nullptr);
    ValidationResult result = std::move(checks).result();
    // This refers into `result`, so the four counts are copied out before it goes away.
    const EvaluationScore& score = result.score();
    return std::vector<std::uint32_t>{score.value_checks, score.value_check_matches, score.single_value_checks,
                                      score.single_value_check_matches};
  };
  EXPECT_EQ(score_of(3, {.enum_values = std::span<const std::int64_t>(one)}),
            (std::vector<std::uint32_t>{1, 1, 1, 1}));
  EXPECT_EQ(score_of(3, {.enum_values = std::span<const std::int64_t>(two)}),
            (std::vector<std::uint32_t>{1, 1, 0, 0}));
  EXPECT_EQ(score_of(5, {.const_value = 3, .enum_values = std::span<const std::int64_t>(two)}),
            (std::vector<std::uint32_t>{2, 0, 1, 0}));
}

}  // namespace
}  // namespace varno::validate
