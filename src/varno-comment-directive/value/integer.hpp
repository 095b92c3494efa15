/*
 * Describes the integer rules as one part, listed last in both directive contents, with and
 * without a key. The shared parts therefore take their entries first, and a failure in one of them
 * ends the read before any integer key is looked at: a "type-mismatch" of 5 fails the whole set
 * even when "integer-maximum" is well formed.
 */
#pragma once
// The directives of integer values, in key position or not.

#include <optional>
#include <string_view>
#include <tuple>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// The bounds and the multiple of an integer.
struct IntegerLintRules {
  // Unset and `disabled` false both leave the rule at Error; these fields hold switches, not the
  // bounds themselves.
  std::optional<ErrorRuleOptions> integer_maximum;
  std::optional<ErrorRuleOptions> integer_minimum;
  std::optional<ErrorRuleOptions> integer_exclusive_maximum;
  std::optional<ErrorRuleOptions> integer_exclusive_minimum;
  std::optional<ErrorRuleOptions> integer_multiple_of;
  bool operator==(const IntegerLintRules&) const = default;
};

// "varno-integer-directive.json"
using IntegerDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<CommonLintRules, IntegerLintRules>>;
// "varno-key-integer-directive.json"
using KeyIntegerDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules,
                               RuleSet<KeyLintRules, TableLintRules, CommonLintRules, IntegerLintRules>>;

}  // namespace varno::comment_directive

namespace varno::config {

template <>
struct RecordTraits<comment_directive::IntegerLintRules> {
  using R = comment_directive::IntegerLintRules;
  static constexpr std::string_view name = "IntegerLintRules";
  // A new integer rule needs both a member above and an entry here, since the reader finds members
  // only through this list.
  static constexpr auto fields =
      std::make_tuple(field("integer-maximum", &R::integer_maximum), field("integer-minimum", &R::integer_minimum),
                      field("integer-exclusive-maximum", &R::integer_exclusive_maximum),
                      field("integer-exclusive-minimum", &R::integer_exclusive_minimum),
                      field("integer-multiple-of", &R::integer_multiple_of));
};

}  // namespace varno::config
