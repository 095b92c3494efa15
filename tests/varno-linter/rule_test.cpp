// The lint rules over small documents: each finding's code, level and the text
// its range covers, in the order the walk reports them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lint_support.hpp"
#include "varno-linter/lint_warning.hpp"

namespace varno::linter {
namespace {

using testing::describe_all;
using text::TomlVersion;

struct RuleCase {
  std::string_view source;
  std::vector<std::string> findings;
  TomlVersion version = TomlVersion::V1_0_0;
};

void expect_findings(const RuleCase& test) {
  EXPECT_EQ(describe_all(test.source, testing::lint(test.source, test.version)), test.findings) << test.source;
}

TEST(LintWarningKinds, CodesAndMessages) {
  const std::pair<LintWarningKind, std::pair<std::string_view, std::string_view>> kinds[] = {
      {LintWarningKind::DottedKeysOutOfOrder,
       {"dotted-keys-out-of-order", "defining dotted keys out-of-order is discouraged"}},
      {LintWarningKind::TablesOutOfOrder, {"tables-out-of-order", "defining tables out-of-order is discouraged"}},
      {LintWarningKind::ForbiddenKeyValueTrailingComma,
       {"forbidden-key-value-trailing-comma", "trailing comma after key-value is not allowed"}},
      {LintWarningKind::InlineTableMustSingleLine,
       {"inline-table-must-single-line", "inline table must be single line in TOML v1.0.0 or earlier"}},
      {LintWarningKind::ForbiddenInlineTableLastComma,
       {"forbidden-inline-table-last-comma", "trailing comma in inline table not allowed in TOML v1.0.0 or earlier"}},
      {LintWarningKind::MissingArrayComma, {"missing-array-comma", "missing ','"}},
      {LintWarningKind::MissingInlineTableComma, {"missing-inline-table-comma", "missing ','"}},
  };
  for (const auto& [kind, texts] : kinds) {
    EXPECT_EQ(lint_warning_code(kind), texts.first);
    EXPECT_EQ(lint_warning_message(kind), texts.second);
  }
  std::vector<document::Diagnostic> diagnostics;
  push_lint_warning({{3, 4}, LintWarningKind::MissingArrayComma, SeverityLevel::Off}, diagnostics);
  EXPECT_TRUE(diagnostics.empty());
  push_lint_warning({{3, 4}, LintWarningKind::TablesOutOfOrder, SeverityLevel::Warn}, diagnostics);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0], (document::Diagnostic{"tables-out-of-order",
                                                  "defining tables out-of-order is discouraged",
                                                  std::nullopt,
                                                  {3, 4},
                                                  document::DiagnosticLevel::Warning}));
}

TEST(DottedKeysOutOfOrder, GroupsByDecodedFirstKey) {
  const RuleCase cases[] = {
      // Every key-value of a scattered group, from its first key to the end of
      // its value: not the line break, comment lines or trailing comment its
      // node also holds.
      {"a.x = 1\nb = 2\na.y = 3\n",
       {"dotted-keys-out-of-order warning `a.x = 1`", "dotted-keys-out-of-order warning `a.y = 3`"}},
      {"a.x = 1 # x\nb = 2\n# about y\n\n# y\na.y = [\n  3,\n] # y\n",
       {"dotted-keys-out-of-order warning `a.x = 1`", "dotted-keys-out-of-order warning `a.y = [\n  3,\n]`"}},
      {"a.x = 1\na.y = 2\nb = 3\n", {}},
      {"a = 1\na.b = 2\n", {}},
      // A bare key and an escape that spells it are one group.
      {"a.x = 1\nb = 2\n\"\\u0061\".y = 3\n",
       {"dotted-keys-out-of-order warning `a.x = 1`", "dotted-keys-out-of-order warning `\"\\u0061\".y = 3`"}},
      // Groups in the order they first appear, members in document order.
      {"b.x = 1\na.x = 2\nb.y = 3\na.y = 4\n",
       {"dotted-keys-out-of-order warning `b.x = 1`", "dotted-keys-out-of-order warning `b.y = 3`",
        "dotted-keys-out-of-order warning `a.x = 2`", "dotted-keys-out-of-order warning `a.y = 4`"}},
      // "\e" decodes only under v1.1.0; a key that does not decode is left out.
      {"\"\\e\".x = 1\nb = 2\n\"\\e\".y = 3\n", {}},
      {"\"\\e\".x = 1\nb = 2\n\"\\e\".y = 3\n",
       {"dotted-keys-out-of-order warning `\"\\e\".x = 1`", "dotted-keys-out-of-order warning `\"\\e\".y = 3`"},
       TomlVersion::V1_1_0},
      // ...but still stands between its neighbours.
      {"a.x = 1\n\"\\e\" = 2\na.y = 3\n",
       {"dotted-keys-out-of-order warning `a.x = 1`", "dotted-keys-out-of-order warning `a.y = 3`"}},
      // Each scope on its own: a table body, one element of an array of
      // tables, an inline table.
      {"[t]\na.x = 1\nb = 2\na.y = 3\n",
       {"dotted-keys-out-of-order warning `a.x = 1`", "dotted-keys-out-of-order warning `a.y = 3`"}},
      {"a.x = 1\n[t]\na.y = 1\n", {}},
      {"[[t]]\na.x = 1\nb = 2\n[[t]]\na.y = 3\n", {}},
      {"t = { a.x = 1, b = 2, a.y = 3 }\n",
       {"dotted-keys-out-of-order warning `a.x = 1`", "dotted-keys-out-of-order warning `a.y = 3`"}},
  };
  for (const auto& test : cases) expect_findings(test);
}

TEST(TablesOutOfOrder, GroupsByRawFirstKey) {
  const RuleCase cases[] = {
      {"[a]\n[a.b]\n[b]\n", {}},
      {"[a]\n[b]\n[a.b]\n", {"tables-out-of-order warning `[a]`", "tables-out-of-order warning `[a.b]`"}},
      // Tables and arrays of tables group together; the range is the whole
      // table from its "[" to its last key-value or comment: not the comment
      // lines above the header or the line breaks that end the body.
      {"# t\n[[a]]\nx = 1 # x\n\n[b]\n[a.x] # y\n",
       {"tables-out-of-order warning `[[a]]\nx = 1 # x`", "tables-out-of-order warning `[a.x] # y`"}},
      // Quotes are not part of the raw text; escapes are not decoded.
      {"[a]\n[b]\n[\"a\".c]\n['a'.d]\n[\"\\u0061\".e]\n",
       {"tables-out-of-order warning `[a]`", "tables-out-of-order warning `[\"a\".c]`",
        "tables-out-of-order warning `['a'.d]`"}},
      // Key-values before the first header change nothing.
      {"x = 1\n[a]\n[b]\n[a.b]\n", {"tables-out-of-order warning `[a]`", "tables-out-of-order warning `[a.b]`"}},
  };
  for (const auto& test : cases) expect_findings(test);
}

TEST(TrailingComma, AfterKeyValuesOutsideInlineTables) {
  const RuleCase cases[] = {
      {"a = 1,\n", {"forbidden-key-value-trailing-comma error `,`"}},
      // Two commas after one key-value: one finding, at the first.
      {"[t]\nb = 2, ,\n", {"forbidden-key-value-trailing-comma error `,`"}},
      {"[[t]]\nb = 2,\n", {"forbidden-key-value-trailing-comma error `,`"}},
      // Commas inside the value are the inline table's own rules.
      {"[t]\nc = { x = 1, y = 2 }\nd = [1, 2,]\n", {}},
      // In a table they come after the table's dotted-key findings, before
      // the findings inside its values.
      {"[t]\na.x = [1 2],\nb = 2\na.y = 3\n",
       {"dotted-keys-out-of-order warning `a.x = [1 2]`", "dotted-keys-out-of-order warning `a.y = 3`",
        "forbidden-key-value-trailing-comma error `,`", "missing-array-comma error `a.x = [1^`"}},
  };
  for (const auto& test : cases) expect_findings(test);
  const std::string_view two = "a = 1,\nb = 2,\n";
  const auto findings = testing::lint(two);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].range, (text::Span{5, 6}));
  EXPECT_EQ(findings[1].range, (text::Span{12, 13}));
}

TEST(MissingComma, EmptyRangeAfterTheElement) {
  const RuleCase cases[] = {
      {"a = [1 2 3]\n", {"missing-array-comma error `a = [1^`", "missing-array-comma error `a = [1 2^`"}},
      {"a = [1, 2, 3,]\n", {}},
      {"b = { a = 1 b = 2 }\n", {"missing-inline-table-comma error `b = { a = 1^`"}, TomlVersion::V1_1_0},
      // Across the value groups of a multi-line array.
      {"a = [\n  1\n  # c\n\n  2\n]\n", {"missing-array-comma error `  1^`"}},
      // Right after the element, before the comment that follows it on its
      // line (a comma there would be part of the comment).
      {"a = [\n  # one\n  1 # one\n  2\n]\n", {"missing-array-comma error `  1^`"}},
      {"b = { a = 1 # a\n b = 2 }\n", {"missing-inline-table-comma error `b = { a = 1^`"}, TomlVersion::V1_1_0},
      // A nested array after scalars is walked too.
      {"a = [1 [2 3]]\n", {"missing-array-comma error `a = [1^`", "missing-array-comma error `a = [1 [2^`"}},
      // The array's missing comma comes first, then the findings inside each
      // inline table, table by table.
      {"a = [{x = 1 y = 2} {p.q = 1, r = 1, p.s = 2}]\n",
       {"missing-array-comma error `a = [{x = 1 y = 2}^`", "missing-inline-table-comma error `a = [{x = 1^`",
        "dotted-keys-out-of-order warning `p.q = 1`", "dotted-keys-out-of-order warning `p.s = 2`"}},
  };
  for (const auto& test : cases) expect_findings(test);
}

TEST(InlineTableTomlVersion, OnlyUnderV1_0_0) {
  const std::string_view multi_line = "c = {\n x = 1,\n y = 2\n}\n";
  const std::string_view last_comma = "c = { x = 1, }\n";
  const RuleCase cases[] = {
      // One finding however many line breaks, over the braces.
      {multi_line, {"inline-table-must-single-line error `{\n x = 1,\n y = 2\n}`"}},
      {multi_line, {}, TomlVersion::V1_1_0},
      {multi_line, {}, TomlVersion::V1_1_0_Preview},
      {last_comma, {"forbidden-inline-table-last-comma error `,`"}},
      {last_comma, {}, TomlVersion::V1_1_0},
      {"c = { x = 1,\n}\n",
       {"inline-table-must-single-line error `{ x = 1,\n}`", "forbidden-inline-table-last-comma error `,`"}},
      // Line breaks inside a nested value or a multi-line string do not count.
      {"c = { s = \"\"\"a\nb\"\"\", t = [\n1,\n2\n], u = { v = 1 } }\n", {}},
  };
  for (const auto& test : cases) expect_findings(test);
}

TEST(LintRoot, FindingsInWalkOrder) {
  // Root dotted keys, tables, root trailing commas, root values, then each
  // table with its own rules and values.
  const std::string_view source =
      "a.x = 1\n"
      "b = [1 2],\n"
      "a.y = 2\n"
      "[t]\n"
      "c = 1,\n"
      "[u]\n"
      "d = [3 4]\n"
      "[t.v]\n";
  EXPECT_EQ(describe_all(source, testing::lint(source)), (std::vector<std::string>{
                                                             "dotted-keys-out-of-order warning `a.x = 1`",
                                                             "dotted-keys-out-of-order warning `a.y = 2`",
                                                             "tables-out-of-order warning `[t]\nc = 1,`",
                                                             "tables-out-of-order warning `[t.v]`",
                                                             "forbidden-key-value-trailing-comma error `,`",
                                                             "missing-array-comma error `b = [1^`",
                                                             "forbidden-key-value-trailing-comma error `,`",
                                                             "missing-array-comma error `d = [3^`",
                                                         }));
}

}  // namespace
}  // namespace varno::linter
