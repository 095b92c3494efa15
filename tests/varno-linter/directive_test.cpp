// The levels of the two ordering rules: configured, and switched per node by
// the "# varno:" directives of the root, tables, arrays of tables and inline
// tables.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lint_support.hpp"

namespace varno::linter {
namespace {

using config::LintRules;
using testing::describe_all;
using text::TomlVersion;

constexpr std::string_view kDisable = "# varno: lint.rules.dotted-keys-out-of-order.disabled = true";

// A table with scattered dotted keys under a directive placed by `layout`
// ("{d}" stands for the directive), then a second such table without one.
std::string two_tables(std::string_view layout) {
  std::string text(layout);
  text.replace(text.find("{d}"), 3, kDisable);
  return text + "[u]\na.x = 1\nb = 2\na.y = 3\n";
}

TEST(LintDirectives, AboveOnAndBelowAHeaderSilenceOnlyItsTable) {
  const std::vector<std::string> only_u = {"dotted-keys-out-of-order warning `a.x = 1`",
                                           "dotted-keys-out-of-order warning `a.y = 3`"};
  const std::string_view layouts[] = {
      "{d}\n[t]\na.x = 1\nb = 2\na.y = 3\n",
      "[t] {d}\na.x = 1\nb = 2\na.y = 3\n",
      "[t]\n{d}\n\na.x = 1\nb = 2\na.y = 3\n",
      "[[t]]\n{d}\n\na.x = 1\nb = 2\na.y = 3\n",
  };
  for (const std::string_view layout : layouts) {
    const std::string source = two_tables(layout);
    EXPECT_EQ(describe_all(source, testing::lint(source)), only_u) << source;
  }
  // The same directive at two headers silences both; the table after them,
  // without one, is still reported.
  const std::string repeated =
      two_tables("{d}\n[t]\na.x = 1\nb = 2\na.y = 3\n" + std::string(kDisable) + "\n[v]\na.x = 1\nb = 2\na.y = 3\n");
  EXPECT_EQ(describe_all(repeated, testing::lint(repeated)), only_u) << repeated;
  // Each element of an array of tables reads its own directives.
  const std::string elements = std::string(kDisable) + "\n[[t]]\na.x = 1\nb = 2\na.y = 3\n[[t]]\na.x = 1\nb = 2\na.y = 3\n";
  const auto element_findings = testing::lint(elements);
  ASSERT_EQ(element_findings.size(), 2u);
  EXPECT_GT(element_findings[0].range.start, elements.rfind("[[t]]"));
  // After the table's first key-value the comment is not the table's.
  const std::string late = two_tables("[t]\na.x = 1\n\n{d}\n\nb = 2\na.y = 3\n");
  EXPECT_EQ(testing::lint(late).size(), 4u) << late;
}

TEST(LintDirectives, RootAndInlineTableDirectives) {
  // A comment block that opens the document switches the root's rules.
  const std::string tables = "# varno: lint.rules.tables-out-of-order.disabled = true\n\n[a]\n[b]\n[a.b]\n";
  EXPECT_TRUE(testing::lint(tables).empty());
  const std::string late = "x = 1\n\n# varno: lint.rules.tables-out-of-order.disabled = true\n\n[a]\n[b]\n[a.b]\n";
  EXPECT_EQ(testing::lint(late).size(), 2u);
  const std::string dotted = std::string(kDisable) + "\n\na.x = 1\nb = 2\na.y = 3\n[t]\na.x = 1\nb = 2\na.y = 3\n";
  EXPECT_EQ(testing::lint(dotted).size(), 2u);  // the table's only

  // A comment inside an inline table (TOML v1.1.0) silences that table only.
  const std::string inline_tables = std::string("t = { ") + std::string(kDisable) +
                                    "\n  a.x = 1, b = 2, a.y = 3 }\nu = { a.x = 1, b = 2, a.y = 3 }\n";
  const auto findings = describe_all(inline_tables, testing::lint(inline_tables, TomlVersion::V1_1_0));
  EXPECT_EQ(findings, (std::vector<std::string>{"dotted-keys-out-of-order warning `a.x = 1`",
                                                "dotted-keys-out-of-order warning `a.y = 3`"}));
  EXPECT_GT(testing::lint(inline_tables, TomlVersion::V1_1_0)[0].range.start, inline_tables.find("u ="));
}

struct LevelCase {
  std::string_view directive;  // "" for none
  std::optional<config::SeverityLevel> configured;
  std::vector<document::DiagnosticLevel> expected;  // of the table's two findings
};

TEST(LintDirectives, LevelsFromConfigurationAndDirectives) {
  using config::SeverityLevel;
  constexpr auto kWarning = document::DiagnosticLevel::Warning;
  constexpr auto kError = document::DiagnosticLevel::Error;
  const LevelCase cases[] = {
      {"", std::nullopt, {kWarning, kWarning}},
      {"", SeverityLevel::Warn, {kWarning, kWarning}},
      {"", SeverityLevel::Error, {kError, kError}},
      {"", SeverityLevel::Off, {}},
      // A directive that names the rule gives its own level, warn, whatever the
      // configuration says, unless it disables the rule.
      {"# varno: lint.rules.dotted-keys-out-of-order = {}", SeverityLevel::Off, {kWarning, kWarning}},
      {"# varno: lint.rules.dotted-keys-out-of-order.disabled = false", SeverityLevel::Error, {kWarning, kWarning}},
      {"# varno: lint.rules.dotted-keys-out-of-order.disabled = true", SeverityLevel::Error, {}},
      // Switching key sorting off switches the ordering rules off.
      {"# varno: format.rules.table-keys-order.disabled = true", SeverityLevel::Error, {}},
      {"# varno: format.rules.table-keys-order = 'ascending'", SeverityLevel::Error, {kError, kError}},
      // Directives about other rules leave the configured level.
      {"# varno: lint.rules.table-max-keys.disabled = true", SeverityLevel::Error, {kError, kError}},
      // Unusable directives count as none: a content that does not parse, two
      // comments that clash, a value of the wrong form (as the linter reads
      // them, records are tables), a wrong form under another rule.
      {"# varno: lint.rules =", SeverityLevel::Error, {kError, kError}},
      {"# varno: lint.rules.dotted-keys-out-of-order.disabled = true\n"
       "# varno: lint.rules.dotted-keys-out-of-order.disabled = true",
       SeverityLevel::Error,
       {kError, kError}},
      {"# varno: lint.rules.dotted-keys-out-of-order = [true]", SeverityLevel::Error, {kError, kError}},
      {"# varno: format = [{ rules = { table-keys-order = { disabled = true } } }]",
       SeverityLevel::Error,
       {kError, kError}},
      {"# varno: lint.rules.enum = 1\n# varno: lint.rules.dotted-keys-out-of-order.disabled = true",
       SeverityLevel::Error,
       {kError, kError}},
      // Two comments that do not clash merge.
      {"# varno: lint.rules.enum = {}\n# varno: lint.rules.dotted-keys-out-of-order.disabled = true",
       SeverityLevel::Error,
       {}},
  };
  for (const auto& test : cases) {
    const std::string source = std::string(test.directive) + "\n[t]\na.x = 1\nb = 2\na.y = 3\n";
    LintRules rules;
    rules.dotted_keys_out_of_order = test.configured;
    std::vector<document::DiagnosticLevel> levels;
    for (const auto& finding : testing::lint(source, TomlVersion::V1_0_0, rules)) levels.push_back(finding.level);
    EXPECT_EQ(levels, test.expected) << source;
  }
}

TEST(LintDirectives, TablesOutOfOrderLevels) {
  using config::SeverityLevel;
  const std::string_view source = "[a]\n[b]\n[a.b]\n";
  LintRules rules;
  rules.tables_out_of_order = SeverityLevel::Error;
  const auto errors = testing::lint(source, TomlVersion::V1_0_0, rules);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].level, document::DiagnosticLevel::Error);
  rules.tables_out_of_order = SeverityLevel::Off;
  EXPECT_TRUE(testing::lint(source, TomlVersion::V1_0_0, rules).empty());
  // The dotted-keys level does not touch the tables rule.
  rules = LintRules{};
  rules.dotted_keys_out_of_order = SeverityLevel::Off;
  EXPECT_EQ(testing::lint(source, TomlVersion::V1_0_0, rules).size(), 2u);
  // A wrong form under the root's own rule makes its directive unusable for
  // that rule, while the table rules read the same comment without it.
  const std::string mixed =
      "# varno: lint.rules = { tables-out-of-order = 1, dotted-keys-out-of-order = {} }\n\n"
      "a.x = 1\nb = 2\na.y = 3\n[a]\n[b]\n[a.b]\n";
  rules = LintRules{};
  rules.dotted_keys_out_of_order = SeverityLevel::Off;
  rules.tables_out_of_order = SeverityLevel::Off;
  EXPECT_EQ(describe_all(mixed, testing::lint(mixed, TomlVersion::V1_0_0, rules)),
            (std::vector<std::string>{"dotted-keys-out-of-order warning `a.x = 1`",
                                      "dotted-keys-out-of-order warning `a.y = 3`"}));
}

TEST(LintDirectives, CommaAndInlineTableRulesIgnoreLevels) {
  using config::SeverityLevel;
  const std::string_view source =
      "# varno: lint.rules.dotted-keys-out-of-order.disabled = true\n\n"
      "a = 1,\nb = [1 2]\nc = { x = 1 y = 2, }\n";
  LintRules rules{SeverityLevel::Off, SeverityLevel::Off, SeverityLevel::Off};
  const auto findings = testing::lint(source, TomlVersion::V1_0_0, rules);
  ASSERT_EQ(findings.size(), 4u);
  for (const auto& finding : findings) EXPECT_EQ(finding.level, document::DiagnosticLevel::Error) << finding.code;
}

}  // namespace
}  // namespace varno::linter
