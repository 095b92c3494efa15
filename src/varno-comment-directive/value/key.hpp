#pragma once
// The directive of a key (of a key-value whose value has a directive of its own).

#include <optional>
#include <string_view>
#include <tuple>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// The rules of a key in its table.
struct KeyLintRules {
  std::optional<WarnRuleOptions> key_empty;
  std::optional<ErrorRuleOptions> key_not_allowed;
  std::optional<ErrorRuleOptions> key_pattern;
  bool operator==(const KeyLintRules&) const = default;
};

// "varno-key-directive.json"
using KeyDirectiveContent = VarnoValueDirectiveContent<EmptyFormatRules, RuleSet<CommonLintRules, KeyLintRules>>;

}  // namespace varno::comment_directive

namespace varno::config {

template <>
struct RecordTraits<comment_directive::KeyLintRules> {
  using R = comment_directive::KeyLintRules;
  static constexpr std::string_view name = "KeyLintRules";
  static constexpr auto fields =
      std::make_tuple(field("key-empty", &R::key_empty), field("key-not-allowed", &R::key_not_allowed),
                      field("key-pattern", &R::key_pattern));
};

}  // namespace varno::config
