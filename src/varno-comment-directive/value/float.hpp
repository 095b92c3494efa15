/*
 * Describes the float rules as one part and adds it to the shared parts, giving the directive
 * contents of floats with and without a key. Neither content has format rules of its own, so a
 * format rule set only has to be a table.
 */
#pragma once
// The directives of float values, in key position or not.

#include <optional>
#include <string_view>
#include <tuple>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// The bounds and the multiple of a float.
struct FloatLintRules {
  // Each bound is switched alone: "float-maximum" with `disabled` true makes rule_level give Off
  // for it, while an unset float_exclusive_maximum stays at Error.
  std::optional<ErrorRuleOptions> float_maximum;
  std::optional<ErrorRuleOptions> float_minimum;
  std::optional<ErrorRuleOptions> float_exclusive_maximum;
  std::optional<ErrorRuleOptions> float_exclusive_minimum;
  std::optional<ErrorRuleOptions> float_multiple_of;
  bool operator==(const FloatLintRules&) const = default;
};

// "varno-float-directive.json"
using FloatDirectiveContent = VarnoValueDirectiveContent<KeylessFormatRules, RuleSet<CommonLintRules, FloatLintRules>>;
// "varno-key-float-directive.json"
using KeyFloatDirectiveContent =
    VarnoValueDirectiveContent<KeylessFormatRules,
                               RuleSet<KeyLintRules, TableLintRules, CommonLintRules, FloatLintRules>>;

}  // namespace varno::comment_directive

namespace varno::config {

template <>
struct RecordTraits<comment_directive::FloatLintRules> {
  using R = comment_directive::FloatLintRules;
  static constexpr std::string_view name = "FloatLintRules";
  // These texts are the keys as written in a directive, with hyphens where the members have
  // underscores.
  static constexpr auto fields = std::make_tuple(
      field("float-maximum", &R::float_maximum), field("float-minimum", &R::float_minimum),
      field("float-exclusive-maximum", &R::float_exclusive_maximum),
      field("float-exclusive-minimum", &R::float_exclusive_minimum), field("float-multiple-of", &R::float_multiple_of));
};

}  // namespace varno::config
