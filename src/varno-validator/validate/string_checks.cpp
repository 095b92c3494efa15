/*
 * Checks a text against the keywords of a string schema and turns each mismatch into a diagnostic
 * and each const or enum comparison into score counts. A short-lived object runs the checks in a
 * fixed order, and they share its diagnostics, score and failure flag. Each check ends either in a
 * failure, or in a pass that may report a directive which had nothing to suppress. A schema
 * without keywords skips all this when there is no such report to make. A separate function
 * handles a string standing where a date or time is wanted.
 */
#include "varno-validator/validate/string_checks.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/unicode.hpp"
#include "varno-comment-directive/rule_options.hpp"
#include "varno-validator/validate/format/string_format.hpp"
#include "varno-validator/validate/validation_diagnostics.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::validate {
namespace {

using comment_directive::ErrorRuleOptions;
using comment_directive::rule_level;
using config::SeverityLevel;
using document::Diagnostic;

using RuleOption = std::optional<ErrorRuleOptions>;

// The accessors below return references, so the answer for missing rules must be an object that
// outlives the call; a temporary would dangle.
const RuleOption kAbsent;

// One run of the checks: the findings, whether a check failed, the counters.
class StringChecks {
 public:
  // The input is kept by reference, so it must outlive this object.
  explicit StringChecks(const StringCheckInput& input) : input_(input) {}

  ValidationResult run() {
    // No check stops the others. A text that is too long and also misses the pattern gets both
    // diagnostics, in the order of these calls.
    check_const();
    check_enum();
    check_lengths();
    check_format();
    check_pattern();
    // Both tests are needed. A rejected text whose rule is off may leave no diagnostic yet still
    // sets the flag, and a needless-disable warning leaves a diagnostic without setting it.
    // Neither case may be returned as a success.
    if (diagnostics_.empty() && !failed_) {
      EvaluationState state;
      state.score = std::move(score_);
      return state;
    }
    // The score travels with the failure too, so counts gathered before or after a failed check
    // are not lost.
    return ValidationFailure{EvaluationState(), std::move(diagnostics_), std::move(score_), failed_};
  }

 private:
  // The rule is picked by member pointer, so the test for absent rules stands in one place and
  // checks need not repeat it.
  const RuleOption& common(RuleOption comment_directive::CommonLintRules::*rule) const {
    return input_.common_rules ? input_.common_rules->*rule : kAbsent;
  }
  const RuleOption& string(RuleOption comment_directive::StringLintRules::*rule) const {
    return input_.string_rules ? input_.string_rules->*rule : kAbsent;
  }
  const RuleOption& enum_rule() const {
    return input_.common_rules ? comment_directive::enum_rule_option(*input_.common_rules) : kAbsent;
  }

  // The failures and reports below are rare beside the checks that pass, so
  // they are built out of line: the checks every string goes through stay
  // short and touch little code.
  [[gnu::cold, gnu::noinline]] void fail(ValidationErrorKind kind, const RuleOption& rule) {
    push_error_rule_diagnostic(std::move(kind), input_.range, rule_level(rule), diagnostics_);
    failed_ = true;
  }
  // The display text is written only in these failure helpers, so a passing string never pays for
  // it.
  [[gnu::cold, gnu::noinline]] void fail_const(std::string_view expected, const RuleOption& rule) {
    fail(kind::Const{fmt::format("\"{}\"", expected), input_.display()}, rule);
  }
  [[gnu::cold, gnu::noinline]] void fail_enum(std::span<const std::string> allowed) {
    std::vector<std::string> quoted;
    quoted.reserve(allowed.size());
    for (const auto& value : allowed) quoted.push_back(fmt::format("\"{}\"", value));
    fail(kind::Enum{std::move(quoted), input_.display()}, enum_rule());
  }
  [[gnu::cold, gnu::noinline]] void fail_format(std::string_view name, const RuleOption& rule) {
    fail(kind::StringFormatMismatch{input_.display(), name}, rule);
  }
  [[gnu::cold, gnu::noinline]] void fail_pattern(std::string_view pattern, const RuleOption& rule) {
    fail(kind::StringPattern{input_.display(), std::string(pattern)}, rule);
  }
  [[gnu::cold, gnu::noinline]] void report_needless(std::string_view rule) {
    input_.report_needless_disable(rule, diagnostics_);
  }

  // A rule of the kind switched off where its check found nothing to report.
  // Most strings carry no directive, so whether one can be reported is asked first.
  template <class Kind>
  void passed(const RuleOption& rule) {
    if (input_.report_needless_disable && rule_level(rule) == SeverityLevel::Off) {
      report_needless(validation_error_rule(Kind{}));
    }
  }

  void check_const() {
    const auto& expected = input_.keywords.const_value;
    const RuleOption& rule = common(&comment_directive::CommonLintRules::const_value);
    if (!expected) {
      passed<kind::Const>(rule);
      return;
    }
    // The comparison is exact, byte for byte, with no folding of case or Unicode forms.
    const bool match = input_.text == *expected;
    // A const counts as a value check and as a single-value check. Const "a" against text "b" adds
    // one to both check counters and nothing to the match counters.
    ++score_.value_checks;
    ++score_.single_value_checks;
    score_.value_check_matches += match;
    score_.single_value_check_matches += match;
    if (!match) fail_const(*expected, rule);
  }

  void check_enum() {
    const auto& allowed = input_.keywords.enum_values;
    if (!allowed) {
      passed<kind::Enum>(enum_rule());
      return;
    }
    // An empty list is still a list: nothing is found in it, so the text fails.
    const bool match = std::find(allowed->begin(), allowed->end(), input_.text) != allowed->end();
    ++score_.value_checks;
    score_.value_check_matches += match;
    // An enum with one value pins the text as tightly as a const, so it is counted the same way.
    // With three allowed values and a match, only the general counters rise, by one each.
    if (allowed->size() == 1) {
      ++score_.single_value_checks;
      score_.single_value_check_matches += match;
    }
    if (!match) fail_enum(*allowed);
  }

  void check_lengths() {
    const RuleOption& max_rule = string(&comment_directive::StringLintRules::string_max_length);
    const auto& maximum = input_.keywords.max_length;
    const auto& minimum = input_.keywords.min_length;
    // The text is counted only where a bound asks for its length.
    const std::size_t length = maximum || minimum ? platform::count_code_points(input_.text) : 0;
    // Both bounds are inclusive: with a maximum of 3, length 3 passes and 4 fails. The two are
    // judged apart, so a maximum of 2 with a minimum of 5 rejects length 3 twice.
    if (maximum && *maximum < length) {
      fail(kind::StringMaxLength{*maximum, length}, max_rule);
    } else {
      passed<kind::StringMaxLength>(max_rule);
    }
    const RuleOption& min_rule = string(&comment_directive::StringLintRules::string_min_length);
    if (minimum && length < *minimum) {
      fail(kind::StringMinLength{*minimum, length}, min_rule);
    } else {
      passed<kind::StringMinLength>(min_rule);
    }
  }

  void check_format() {
    const RuleOption& rule = string(&comment_directive::StringLintRules::string_format);
    const auto& code = input_.keywords.format;
    // A format that is absent or not asserted falls through to the pass below, so a directive that
    // switches the format rule off is then reported as needless.
    if (input_.format_asserted && code) {
      const auto& format = validate::format::string_format_rule(*code);
      if (!format.check(input_.text)) {
        fail_format(format.name, rule);
        return;
      }
    }
    passed<kind::StringFormatMismatch>(rule);
  }

  void check_pattern() {
    const RuleOption& rule = string(&comment_directive::StringLintRules::string_pattern);
    const auto& pattern = input_.keywords.pattern;
    if (pattern) {
      // Declared outside the branches because the pointer may lead into it; inside the last branch
      // it would be destroyed before the search.
      std::optional<platform::Regex> compiled_here;
      const platform::Regex* regex = nullptr;
      // The run's patterns come first, then the given cache. Only without either is the pattern
      // compiled here, again on each call, which is why callers that check many strings should
      // pass one of the two.
      if (input_.run) {
        regex = input_.run->find_pattern(*pattern);
      } else if (input_.patterns) {
        regex = input_.patterns->find_or_compile(*pattern);
      } else if (auto compiled = platform::Regex::compile(*pattern)) {
        regex = &compiled_here.emplace(std::move(compiled).value());
      }
      // A pattern that does not compile is passed over; a failed search is no match.
      if (regex && !regex->found_in(input_.text)) {
        fail_pattern(*pattern, rule);
        return;
      }
    }
    passed<kind::StringPattern>(rule);
  }

  const StringCheckInput& input_;
  std::vector<Diagnostic> diagnostics_;
  EvaluationScore score_;
  bool failed_ = false;
};

}  // namespace

ValidationResult validate_string_format(const StringCheckInput& input) {
  // Most string schemas name only the type: with no keyword to check and no
  // directive to report on, every check passes and counts nothing.
  const StringKeywords& keywords = input.keywords;
  // The report must be unset as well, because even a schema without keywords can draw a warning
  // for a directive that switches off a rule.
  if (!input.report_needless_disable && !keywords.const_value && !keywords.enum_values && !keywords.max_length &&
      !keywords.min_length && !keywords.format && !keywords.pattern) {
    return EvaluationState();
  }
  return StringChecks(input).run();
}

ValidationResult check_string_as_date_time(std::string_view text, const DisplayText& display, text::Span range,
                                           std::uint8_t format, bool format_listed, std::string expected_type,
                                           const comment_directive::CommonLintRules* common_rules,
                                           const comment_directive::StringLintRules* string_rules) {
  // When the format is not listed the text is never looked at, so even a well-formed date is a
  // type mismatch.
  if (!format_listed) {
    return type_mismatch_failure(std::move(expected_type), document::ValueKind::String, range, common_rules);
  }
  const auto& rule = validate::format::string_format_rule(format);
  // Neither outcome counts in the score, unlike a const or enum comparison.
  if (rule.check(text)) return EvaluationState();
  ValidationFailure failure;
  push_error_rule_diagnostic(kind::StringFormatMismatch{display(), rule.name}, range,
                             rule_level(string_rules ? string_rules->string_format : kAbsent), failure.diagnostics);
  // Set by hand because this path does not go through the checks object. It marks the text as
  // rejected even when the rule's level leaves no diagnostic.
  failure.has_error = true;
  return failure;
}

}  // namespace varno::validate
