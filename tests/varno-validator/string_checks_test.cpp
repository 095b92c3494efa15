/*
 * Pins down how a string value is checked against the keywords of a schema, and how a string is
 * judged where a date or time type is expected. Most cases build a set of keywords, run it through
 * check, and flatten the diagnostics with messages so that codes, texts and order are compared at
 * once. Cases that need a pattern cache, lint options or a report callback call the validator
 * directly. A result is either a success or a failure, and both carry a score that counts the
 * checks made, so the cases look at the score as well as the findings.
 */
#include "varno-validator/validate/string_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varno::validate {
namespace {

using comment_directive::CommonLintRules;
using comment_directive::ErrorRuleOptions;
using comment_directive::StringLintRules;
using document::Diagnostic;
using document::DiagnosticLevel;

// Format codes are positions in the format table, where "email" comes first and "date" is the
// tenth entry.
constexpr std::uint8_t kEmail = 0;
constexpr std::uint8_t kDate = 9;

// A success gives an empty list, because failure() is read only after is_success() has been ruled
// out.
std::vector<std::string> messages(const ValidationResult& result) {
  std::vector<std::string> out;
  if (!result.is_success()) {
    for (const auto& d : result.failure().diagnostics) out.push_back(d.code + ": " + d.message);
  }
  return out;
}

// Messages quote the value as it is displayed, so the text is wrapped in double quotes here: zz
// becomes "zz" with its quotes. The range is fixed at {0, 5} whatever the length of the text, so
// cases that use this helper cannot compare ranges.
ValidationResult check(std::string_view text, const StringKeywords& keywords, bool format_asserted = true) {
  std::string display(1, '"');
  display.append(text).push_back('"');
  return validate_string_format({.text = text, .display = display, .range = {0, 5}, .keywords = keywords,
                                 .format_asserted = format_asserted});
}

TEST(ValidateStringFormat, ChecksInOrderWithTheirMessages) {
  const std::vector<std::string> allowed = {"ab", "cd"};
  StringKeywords keywords;
  keywords.const_value = "xy";
  keywords.enum_values = allowed;
  // The limits contradict each other on purpose: the length 2 of "zz" is above 1 and below 3, so
  // one value sets off both length findings.
  keywords.max_length = 1;
  keywords.min_length = 3;
  keywords.format = kEmail;
  keywords.pattern = "^\\u0041";
  const auto result = check("zz", keywords);
  ASSERT_FALSE(result.is_success());
  EXPECT_TRUE(result.failure().has_error);
  EXPECT_EQ(messages(result), (std::vector<std::string>{
                                  "const: the value must be const value \"\"xy\"\", but found \"\"zz\"\"",
                                  "enum: the value must be one of [\"ab\", \"cd\"], but found \"zz\"",
                                  "string-max-length: the length must be ≤ 1, but found 2",
                                  "string-min-length: the length must be ≥ 3, but found 2",
                                  "string-format: \"zz\" is not a valid `email` format",
                                  "string-pattern: \"zz\" does not match the pattern `^\\u0041`",
                              }));
  const EvaluationScore& score = result.score();
  // Only const and enum count as value checks here; the length, format and pattern findings leave
  // the number at two.
  EXPECT_EQ(score.value_checks, 2u);
  EXPECT_EQ(score.value_check_matches, 0u);
  EXPECT_EQ(score.single_value_checks, 1u);  // the enum has two values
}

TEST(ValidateStringFormat, PassingChecksCountInTheSuccessScore) {
  const std::vector<std::string> allowed = {"\xC3\xA9"};
  StringKeywords keywords;
  keywords.const_value = "\xC3\xA9";
  keywords.enum_values = allowed;
  // Counting bytes would give 2 and break the maximum of 1.
  keywords.max_length = 1;  // one code point of two bytes
  keywords.pattern = "^\\p{Letter}$";
  const auto result = check("\xC3\xA9", keywords);
  ASSERT_TRUE(result.is_success());
  EXPECT_EQ(result.score().value_checks, 2u);
  EXPECT_EQ(result.score().value_check_matches, 2u);
  // An enum with one value counts as a single-value check, just as const does, so both checks land
  // in this counter.
  EXPECT_EQ(result.score().single_value_checks, 2u);
  EXPECT_EQ(result.score().single_value_check_matches, 2u);
}

TEST(ValidateStringFormat, FormatsOnlyWhenAssertedAndPatternsThatDoNotCompileAreSkipped) {
  StringKeywords keywords;
  keywords.format = kDate;
  // 2023 is not a leap year, so February 29 is refused, but the same text passes when formats are
  // not asserted.
  EXPECT_FALSE(check("2023-02-29", keywords, true).is_success());
  EXPECT_TRUE(check("2023-02-29", keywords, false).is_success());
  // The reset drops the date format, which would otherwise refuse "anything" before the pattern is
  // put to the test.
  keywords = {};
  keywords.pattern = "^(unclosed";
  EXPECT_TRUE(check("anything", keywords).is_success());
  // A search stopped by its limits counts as no match.
  keywords.pattern = "^(a|a)*$";
  // Either branch can take each of the 64 letters, which gives a backtracking search 2^64 paths
  // before the "!" rules out a match.
  EXPECT_EQ(check(std::string(64, 'a') + "!", keywords).failure().diagnostics.size(), 1u);
  // Patterns come from the schema's cache when it has one.
  platform::RegexCache cache;
  keywords.pattern = "^a";
  const std::string display = "\"b\"";
  EXPECT_FALSE(validate_string_format({.text = "b", .display = display, .range = {0, 3}, .keywords = keywords,
                                       .format_asserted = true, .patterns = &cache})
                   .is_success());
  EXPECT_NE(cache.find_or_compile("^a"), nullptr);
}

TEST(ValidateStringFormat, SwitchedOffRulesStillFailAndNeedlessDisablesAreReported) {
  CommonLintRules common;
  common.enum_ = ErrorRuleOptions{true};
  StringLintRules string;
  string.string_pattern = ErrorRuleOptions{true};
  string.string_max_length = ErrorRuleOptions{true};
  std::vector<std::string> reported;
  // Stands in for the caller's handling of needless disables: it notes the rule's name and adds a
  // warning to the diagnostics it is handed. That warning alone is enough to turn a passing value
  // into a failure.
  const auto report = [&](std::string_view rule, std::vector<Diagnostic>& diagnostics) {
    reported.emplace_back(rule);
    diagnostics.push_back({"unused-noqa", std::string(rule), std::nullopt, {9, 9}, DiagnosticLevel::Warning});
  };
  const std::vector<std::string> allowed = {"a"};
  StringKeywords keywords;
  keywords.enum_values = allowed;
  // "b" is not in the enum and its length 1 exceeds 0, so both switched-off rules have a finding
  // to suppress and neither is reported as needless.
  keywords.max_length = 0;
  const std::string display = "\"b\"";
  // The fields are given by position: text, display, range, keywords, format assertion, common
  // rules, string rules, pattern cache and report callback.
  const auto result = validate_string_format({"b", display, {0, 3}, keywords, true, &common, &string, nullptr, report});
  // The enum and length findings are off, but the value fails; the pattern rule had nothing to suppress.
  ASSERT_FALSE(result.is_success());
  EXPECT_TRUE(result.failure().has_error);
  EXPECT_EQ(reported, std::vector<std::string>{"string-pattern"});

  // Needless disables alone: a failure without an error.
  keywords = {};
  common = {};
  // No const keyword is set, so the disable has nothing to suppress. The rule is reported as
  // "const-value", while its finding carries the code "const".
  common.const_value = ErrorRuleOptions{true};
  reported.clear();
  const auto needless =
      validate_string_format({"b", display, {0, 3}, keywords, true, &common, nullptr, nullptr, report});
  EXPECT_EQ(reported, std::vector<std::string>{"const-value"});
  ASSERT_FALSE(needless.is_success());
  EXPECT_FALSE(needless.failure().has_error);
  // The enum rule falls back to its former name "enumerate"; "enum" wins when given.
  common = {};
  common.enumerate = ErrorRuleOptions{true};
  reported.clear();
  validate_string_format({"b", display, {0, 3}, keywords, true, &common, nullptr, nullptr, report});
  EXPECT_EQ(reported, std::vector<std::string>{"enum"});
  // An explicit false is still a given option, so it hides the true under "enumerate" and no
  // disable is left to report.
  common.enum_ = ErrorRuleOptions{false};
  reported.clear();
  validate_string_format({"b", display, {0, 3}, keywords, true, &common, nullptr, nullptr, report});
  EXPECT_TRUE(reported.empty());
}

// The flag after the format code says whether that format is listed. The range {0, 12} covers the
// ten characters of the date and its two quotes.
TEST(CheckStringAsDateTime, FormatWhenListedElseTypeMismatch) {
  EXPECT_TRUE(check_string_as_date_time("2024-01-31", "\"2024-01-31\"", {0, 12}, kDate, true, "LocalDate", nullptr,
                                        nullptr)
                  .is_success());
  const auto invalid =
      check_string_as_date_time("2024-13-01", "\"2024-13-01\"", {0, 12}, kDate, true, "LocalDate", nullptr, nullptr);
  EXPECT_EQ(messages(invalid), std::vector<std::string>{"string-format: \"2024-13-01\" is not a valid `date` format"});
  EXPECT_TRUE(invalid.failure().has_error);
  // Even a well-formed date is a type mismatch when its format is not listed, and the failure
  // counts one type check.
  const auto unlisted =
      check_string_as_date_time("2024-01-31", "\"2024-01-31\"", {0, 12}, kDate, false, "LocalDate", nullptr, nullptr);
  EXPECT_EQ(messages(unlisted),
            std::vector<std::string>{"type-mismatch: expected a value of type LocalDate, but found String"});
  EXPECT_EQ(unlisted.failure().score.type_checks, 1u);
}

}  // namespace
}  // namespace varno::validate
