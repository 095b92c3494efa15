// Reading directive contents into their option records: the forms each record
// accepts, and the exact text of every failure.

#include "varno-comment-directive/option_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/config_text.hpp"
#include "varno-comment-directive/value/array.hpp"
#include "varno-comment-directive/value/group_boundary.hpp"
#include "varno-comment-directive/value/integer.hpp"
#include "varno-comment-directive/value/key.hpp"
#include "varno-comment-directive/value/table.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::comment_directive {
namespace {

using config::SeverityLevel;

// A directive content, written as TOML, read as `Content`.
template <class Content>
ReadResult<Content> read(std::string_view content, RecordForms forms = RecordForms::TableOrArray) {
  const parser::Parsed parsed = parser::parse(content);
  EXPECT_TRUE(parsed.errors.empty()) << content;
  auto table = config::document_table_from_parsed(parsed, text::TomlVersion::V1_0_0);
  if (!table) ADD_FAILURE() << "no document for " << content;
  return deserialize_value_directive_content<Content>(*table, forms);
}

// The failure text of a read, or "" for success.
template <class Content>
std::string failure_of(std::string_view content, RecordForms forms = RecordForms::TableOrArray) {
  auto result = read<Content>(content, forms);
  return result ? std::string() : result.error();
}

struct FailureCase {
  std::string_view content;
  std::string_view expected;  // "" when the read succeeds
};

TEST(OptionReader, TableDirectiveForms) {
  const FailureCase cases[] = {
      // Keys that no record names are passed over, whatever they hold.
      {"other = 1979-05-27", ""},
      {"lint.rules.not-a-rule = 1", ""},
      {"lint.rules.const-value = { disabled = true, note = 1 }", ""},
      {"lint.rules.table-max-keys = {}", ""},
      {"format.rules.other = [1, 2]", ""},
      // The options records: a table, or an array whose first element is `rules`.
      {"format = true", "invalid type: boolean `true`, expected struct FormatOptions"},
      {"format = 1979-05-27", "invalid type: newtype struct, expected struct FormatOptions"},
      {"format = []", "invalid length 0, expected struct FormatOptions with 1 element"},
      {"lint = []", "invalid length 0, expected struct LintOptions with 1 element"},
      {"lint = 'x'", "invalid type: string \"x\", expected struct LintOptions"},
      {"lint = [{ enum = { disabled = true } }, 5]", ""},
      {"format = [{ table-keys-order = 'ascending' }]", ""},
      // A composite rule set must be a table; a date-time is named by its kind.
      {"lint.rules = []", "invalid type: sequence, expected Table"},
      {"lint.rules = 1979-05-27", "invalid type: local date, expected Table"},
      {"lint.rules = 07:32:00", "invalid type: local time, expected Table"},
      {"lint.rules = 1979-05-27T07:32:00", "invalid type: local date time, expected Table"},
      {"lint.rules = 1979-05-27T07:32:00Z", "invalid type: offset date time, expected Table"},
      {"format = [1]", "invalid type: integer `1`, expected Table"},
      {"format.rules = 1.5", "invalid type: floating point `1.5`, expected Table"},
      // Rule options: a table by key, or a sequence of exactly one boolean.
      {"lint.rules.const-value = [true]", ""},
      {"lint.rules.const-value = [true, false]", "invalid length 2, expected 1 element in sequence"},
      {"lint.rules.const-value = []", "invalid length 0, expected struct ErrorRuleOptions with 1 element"},
      {"lint.rules.deprecated = []", "invalid length 0, expected struct WarnRuleOptions with 1 element"},
      {"lint.rules.deprecated = { note = 1 }", ""},
      {"lint.rules.const-value = [1, 2]", "invalid type: integer `1`, expected a boolean"},
      {"lint.rules.const-value = true", "invalid type: boolean `true`, expected struct ErrorRuleOptions"},
      {"lint.rules.deprecated = 1979-05-27T07:32:00Z", "invalid type: newtype struct, expected struct WarnRuleOptions"},
      {"lint.rules.deprecated = { disabled = 1979-05-27 }", "invalid type: newtype struct, expected a boolean"},
      {"lint.rules.dotted-keys-out-of-order.disabled = 'yes'", "invalid type: string \"yes\", expected a boolean"},
      {"lint.rules.dotted-keys-out-of-order.disabled = 0.5", "invalid type: floating point `0.5`, expected a boolean"},
      // Sort options: a method name, else the disabled form.
      {"format.rules.table-keys-order = 'version-sort'", ""},
      {"format.rules.table-keys-order = {}", ""},
      {"format.rules.table-keys-order = [false]", ""},
      {"format.rules.table-keys-order = 'Ascending'", "data did not match any variant of untagged enum SortOptions"},
      // A table of other keys is the disabled form with `disabled` unset.
      {"format.rules.table-keys-order = { ascending = 1 }", ""},
      {"format.rules.table-keys-order = { disabled = 'no' }",
       "data did not match any variant of untagged enum SortOptions"},
      {"format.rules.table-keys-order = [true, true]", "data did not match any variant of untagged enum SortOptions"},
      {"format.rules.table-keys-order = 3", "data did not match any variant of untagged enum SortOptions"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(failure_of<TableDirectiveContent>(test.content), test.expected) << test.content;
  }
}

TEST(OptionReader, RecordsHoldWhatWasRead) {
  auto content = read<TableDirectiveContent>(
      "format.rules.table-keys-order = { disabled = true }\n"
      "lint.rules.dotted-keys-out-of-order = {}\n"
      "lint.rules.table-min-keys = [false]\n"
      "lint.rules.enumerate = { disabled = true }\n");
  ASSERT_TRUE(content);
  ASSERT_TRUE(content->format && content->format->rules);
  EXPECT_EQ(content->format->rules->table_keys_order, SortOptions(SortDisabledOptions{true}));
  ASSERT_TRUE(content->lint && content->lint->rules);
  const auto& rules = *content->lint->rules;
  EXPECT_EQ(rules.dotted_keys_out_of_order, WarnRuleOptions{});
  EXPECT_EQ(rules.table_min_keys, ErrorRuleOptions{false});
  EXPECT_FALSE(rules.table_max_keys);
  EXPECT_EQ(rules.enumerate, ErrorRuleOptions{true});

  auto method = read<TableDirectiveContent>("format.rules.table-keys-order = 'version-sort'");
  ASSERT_TRUE(method && method->format && method->format->rules);
  EXPECT_EQ(method->format->rules->table_keys_order, SortOptions(SortMethod::VersionSort));

  auto positional = read<TableDirectiveContent>("lint = [{ enum = { disabled = true } }]");
  ASSERT_TRUE(positional && positional->lint && positional->lint->rules);
  EXPECT_EQ(positional->lint->rules->enum_, ErrorRuleOptions{true});

  auto nothing = read<TableDirectiveContent>("other = 1");
  ASSERT_TRUE(nothing);
  EXPECT_EQ(*nothing, TableDirectiveContent{});
}

TEST(OptionReader, PartsClaimInTheirOrder) {
  // The common part is read before the root table's own, so its failure is the
  // one reported, though its entry comes later.
  EXPECT_EQ(failure_of<RootTableDirectiveContent>("lint.rules = { dotted-keys-out-of-order = 1, type-mismatch = 2 }"),
            "invalid type: integer `2`, expected struct ErrorRuleOptions");
  // Within a part the entries are read in the table's order.
  EXPECT_EQ(
      failure_of<RootTableDirectiveContent>("lint.rules = { dotted-keys-out-of-order = 1, tables-out-of-order = 2 }"),
      "invalid type: integer `1`, expected struct WarnRuleOptions");
  // Fields are read in the content's order, not the record's, and the first
  // failure ends the read.
  EXPECT_EQ(failure_of<TableDirectiveContent>("lint = 1\nformat = 2"),
            "invalid type: integer `1`, expected struct LintOptions");
}

TEST(OptionReader, KindsHoldTheirOwnRules) {
  // A key-integer directive holds the table rules; an integer directive leaves
  // their keys over.
  EXPECT_EQ(failure_of<KeyIntegerDirectiveContent>("lint.rules.table-max-keys = 1"),
            "invalid type: integer `1`, expected struct ErrorRuleOptions");
  EXPECT_EQ(failure_of<IntegerDirectiveContent>("lint.rules.table-max-keys = 1"), "");
  EXPECT_EQ(failure_of<IntegerDirectiveContent>("lint.rules.integer-maximum = 1"),
            "invalid type: integer `1`, expected struct ErrorRuleOptions");
  // The format rules of an integer are a table of no keys of its own.
  EXPECT_EQ(failure_of<IntegerDirectiveContent>("format.rules = []"), "invalid type: sequence, expected Table");
  // Empty rule sets take any table or array and nothing else.
  const FailureCase key_cases[] = {
      {"format.rules = []", ""},
      {"format.rules = [1, 'x']", ""},
      {"format.rules = { anything = 1 }", ""},
      {"format.rules = 1", "invalid type: integer `1`, expected struct EmptyFormatRules"},
      {"format.rules = 1979-05-27", "invalid type: newtype struct, expected struct EmptyFormatRules"},
      {"lint.rules.key-empty = { disabled = true }", ""},
      {"lint.rules.key-pattern = 'x'", "invalid type: string \"x\", expected struct ErrorRuleOptions"},
  };
  for (const auto& test : key_cases) {
    EXPECT_EQ(failure_of<KeyDirectiveContent>(test.content), test.expected) << test.content;
  }
  EXPECT_EQ(failure_of<GroupBoundaryDirectiveContent>("format.rules = [1]\nlint.rules = {}"), "");
  EXPECT_EQ(failure_of<GroupBoundaryDirectiveContent>("lint.rules = 'x'"),
            "invalid type: string \"x\", expected struct GroupBoundaryLintRules");
  EXPECT_EQ(failure_of<GroupBoundaryDirectiveContent>("format.rules = false"),
            "invalid type: boolean `false`, expected struct GroupBoundaryFormatRules");
  auto array = read<ArrayDirectiveContent>("format.rules.array-values-order = 'descending'");
  ASSERT_TRUE(array && array->format && array->format->rules);
  EXPECT_EQ(array->format->rules->array_values_order, SortOptions(SortMethod::Descending));
}

TEST(OptionReader, TablesOnlyRefuseTheArrayForms) {
  const FailureCase cases[] = {
      {"format = [{}]", "invalid type: sequence, expected struct FormatOptions"},
      {"lint = [{}]", "invalid type: sequence, expected struct LintOptions"},
      {"lint.rules.dotted-keys-out-of-order = [true]", "invalid type: sequence, expected struct WarnRuleOptions"},
      {"format.rules.table-keys-order = [true]", "data did not match any variant of untagged enum SortOptions"},
      {"format.rules.table-keys-order = { disabled = true }", ""},
      {"lint.rules.dotted-keys-out-of-order = { disabled = true }", ""},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(failure_of<TableDirectiveContent>(test.content, RecordForms::TableOnly), test.expected) << test.content;
  }
}

TEST(OptionReader, RuleLevels) {
  EXPECT_EQ(rule_level(std::optional<ErrorRuleOptions>()), SeverityLevel::Error);
  EXPECT_EQ(rule_level(std::optional<ErrorRuleOptions>(ErrorRuleOptions{})), SeverityLevel::Error);
  EXPECT_EQ(rule_level(std::optional<ErrorRuleOptions>(ErrorRuleOptions{false})), SeverityLevel::Error);
  EXPECT_EQ(rule_level(std::optional<ErrorRuleOptions>(ErrorRuleOptions{true})), SeverityLevel::Off);
  EXPECT_EQ(rule_level(std::optional<WarnRuleOptions>(WarnRuleOptions{})), SeverityLevel::Warn);
  EXPECT_EQ(rule_level(std::optional<WarnRuleOptions>(WarnRuleOptions{true})), SeverityLevel::Off);

  // "enum" wins over its former name "enumerate".
  auto both = read<TableDirectiveContent>("lint.rules = { enumerate = { disabled = true }, enum = {} }");
  ASSERT_TRUE(both && both->lint && both->lint->rules);
  EXPECT_EQ(rule_level(enum_rule_option(*both->lint->rules)), SeverityLevel::Error);
  auto former = read<TableDirectiveContent>("lint.rules.enumerate = { disabled = true }");
  ASSERT_TRUE(former && former->lint && former->lint->rules);
  EXPECT_EQ(rule_level(enum_rule_option(*former->lint->rules)), SeverityLevel::Off);

  EXPECT_TRUE(sort_disabled(SortOptions(SortDisabledOptions{true})));
  EXPECT_FALSE(sort_disabled(SortOptions(SortDisabledOptions{})));
  EXPECT_FALSE(sort_disabled(SortOptions(SortMethod::Ascending)));
  EXPECT_FALSE(sort_disabled(std::nullopt));
}

}  // namespace
}  // namespace varno::comment_directive
