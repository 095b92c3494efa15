#pragma once
// The rule sets of key and value directives. A composite rule set is a list of
// parts, each a fixed list of rule keys; a directive kind's set combines all
// of its parts, which are read one after another as listed. The parts every
// kind shares are here; those of one kind of value are in value/.
//
// Each part is described once, as a record of the configuration's descriptor
// scheme (name and keys in order), which its reader walks.

#include <optional>
#include <string_view>
#include <tuple>

#include "config/record_descriptor.hpp"
#include "varno-comment-directive/rule_options.hpp"

namespace varno::comment_directive {

// A composite rule set: every field of every part, reached by name
// (`rules.dotted_keys_out_of_order`). Parts hold disjoint keys.
template <class... Parts>
struct RuleSet : Parts... {
  bool operator==(const RuleSet&) const = default;
};

// The format rules of a kind that has none of its own: a table, whose keys
// (all of another kind's or misspelt) are left to the schema check.
using KeylessFormatRules = RuleSet<>;

// Sets without keys that also take an array of any length.
struct EmptyFormatRules {
  bool operator==(const EmptyFormatRules&) const = default;
};
struct GroupBoundaryFormatRules {
  bool operator==(const GroupBoundaryFormatRules&) const = default;
};
struct GroupBoundaryLintRules {
  bool operator==(const GroupBoundaryLintRules&) const = default;
};

// The rules that every value kind has.
struct CommonLintRules {
  std::optional<WarnRuleOptions> schema_resolution;
  std::optional<ErrorRuleOptions> type_mismatch;
  std::optional<ErrorRuleOptions> const_value;
  std::optional<ErrorRuleOptions> enum_;
  std::optional<ErrorRuleOptions> enumerate;  // the former name of "enum"
  std::optional<WarnRuleOptions> deprecated;
  std::optional<WarnRuleOptions> unused_noqa;
  std::optional<ErrorRuleOptions> one_of_multiple_match;
  std::optional<ErrorRuleOptions> not_schema_match;
  bool operator==(const CommonLintRules&) const = default;
};

// The option of the "enum" rule: "enum" when given, else "enumerate".
inline const std::optional<ErrorRuleOptions>& enum_rule_option(const CommonLintRules& rules) {
  return rules.enum_ ? rules.enum_ : rules.enumerate;
}

}  // namespace varno::comment_directive

namespace varno::config {

template <>
struct RecordTraits<comment_directive::EmptyFormatRules> {
  static constexpr std::string_view name = "EmptyFormatRules";
  static constexpr auto fields = std::make_tuple();
};
template <>
struct RecordTraits<comment_directive::GroupBoundaryFormatRules> {
  static constexpr std::string_view name = "GroupBoundaryFormatRules";
  static constexpr auto fields = std::make_tuple();
};
template <>
struct RecordTraits<comment_directive::GroupBoundaryLintRules> {
  static constexpr std::string_view name = "GroupBoundaryLintRules";
  static constexpr auto fields = std::make_tuple();
};

template <>
struct RecordTraits<comment_directive::CommonLintRules> {
  using R = comment_directive::CommonLintRules;
  static constexpr std::string_view name = "CommonLintRules";
  static constexpr auto fields = std::make_tuple(
      field("schema-resolution", &R::schema_resolution), field("type-mismatch", &R::type_mismatch),
      field("const-value", &R::const_value), field("enum", &R::enum_), field("enumerate", &R::enumerate),
      field("deprecated", &R::deprecated), field("unused-noqa", &R::unused_noqa),
      field("one-of-multiple-match", &R::one_of_multiple_match), field("not-schema-match", &R::not_schema_match));
};

}  // namespace varno::config
