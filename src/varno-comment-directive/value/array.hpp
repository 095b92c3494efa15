/*
 * Describes the array rules as two parts and combines them with the shared parts into the
 * directive contents of arrays and arrays of tables. The parts of a set are read in the order
 * listed, and the first failure ends the read, so that order decides which error text comes back.
 * Arrays of tables take the table format rules instead of the array ones, so "array-values-order"
 * is left unclaimed there.
 */
#pragma once
// The directives of arrays and arrays of tables, in key position or not.

#include <optional>
#include <string_view>
#include <tuple>

#include "varno-comment-directive/rule_set.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-comment-directive/value_directive_content.hpp"

namespace varno::comment_directive {

// The order of an array's values.
struct ArrayFormatRules {
  // Holds a method or a `disabled` table; unset means the directive did not give the key.
  std::optional<SortOptions> array_values_order;
  bool operator==(const ArrayFormatRules&) const = default;
};

// The rules of an array's values.
struct ArrayLintRules {
  std::optional<ErrorRuleOptions> array_max_values;
  std::optional<ErrorRuleOptions> array_min_values;
  std::optional<ErrorRuleOptions> array_unique_values;
  bool operator==(const ArrayLintRules&) const = default;
};

// "varno-array-directive.json"
using ArrayDirectiveContent =
    VarnoValueDirectiveContent<RuleSet<ArrayFormatRules>, RuleSet<CommonLintRules, ArrayLintRules>>;
// "varno-key-array-directive.json"
using KeyArrayDirectiveContent =
    VarnoValueDirectiveContent<RuleSet<ArrayFormatRules>,
                               RuleSet<KeyLintRules, TableLintRules, CommonLintRules, ArrayLintRules>>;
// "varno-array-of-table-directive.json"
using ArrayOfTableDirectiveContent =
    VarnoValueDirectiveContent<RuleSet<TableFormatRules>, RuleSet<CommonLintRules, ArrayLintRules, TableLintRules>>;
// "varno-key-array-of-table-directive.json"
using KeyArrayOfTableDirectiveContent =
    VarnoValueDirectiveContent<RuleSet<TableFormatRules>,
                               RuleSet<KeyLintRules, CommonLintRules, ArrayLintRules, TableLintRules>>;

}  // namespace varno::comment_directive

namespace varno::config {

// Gives the reader the key text and the member it fills; a field without an entry here is never
// set from a directive.
template <>
struct RecordTraits<comment_directive::ArrayFormatRules> {
  using R = comment_directive::ArrayFormatRules;
  static constexpr std::string_view name = "ArrayFormatRules";
  static constexpr auto fields = std::make_tuple(field("array-values-order", &R::array_values_order));
};

template <>
struct RecordTraits<comment_directive::ArrayLintRules> {
  using R = comment_directive::ArrayLintRules;
  static constexpr std::string_view name = "ArrayLintRules";
  // A key is looked up as a position in this tuple, and the member at that position is filled, so
  // each text must stand beside its own member.
  static constexpr auto fields =
      std::make_tuple(field("array-max-values", &R::array_max_values), field("array-min-values", &R::array_min_values),
                      field("array-unique-values", &R::array_unique_values));
};

}  // namespace varno::config
