/*
 * Gives string values two directive types, one for a string in key position and one for any other.
 * Both combine the common rules with the string rules, and the key type adds the key and table
 * rule sets. The RecordTraits specialization pairs each string rule's written name with its
 * member.
 */
#pragma once
// The directives of string values, in key position or not.

#include <optional>
#include <string_view>
#include <tuple>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// The length, format and pattern of a string.
struct StringLintRules {
  std::optional<ErrorRuleOptions> string_max_length;
  std::optional<ErrorRuleOptions> string_min_length;
  std::optional<ErrorRuleOptions> string_format;
  std::optional<ErrorRuleOptions> string_pattern;
  // A new member joins this comparison by itself, but not the `fields` tuple below, which has to
  // be extended by hand.
  bool operator==(const StringLintRules&) const = default;
};

// "varno-string-directive.json"
using StringDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<CommonLintRules, StringLintRules>>;
// "varno-key-string-directive.json"
using KeyStringDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules,
                               RuleSet<KeyLintRules, TableLintRules, CommonLintRules, StringLintRules>>;

}  // namespace varno::comment_directive

namespace varno::config {

// Reopens varno::config because a specialization has to be declared in a namespace that encloses
// its primary template.
template <>
struct RecordTraits<comment_directive::StringLintRules> {
  using R = comment_directive::StringLintRules;
  static constexpr std::string_view name = "StringLintRules";
  static constexpr auto fields = std::make_tuple(
      field("string-max-length", &R::string_max_length), field("string-min-length", &R::string_min_length),
      field("string-format", &R::string_format), field("string-pattern", &R::string_pattern));
};

}  // namespace varno::config
