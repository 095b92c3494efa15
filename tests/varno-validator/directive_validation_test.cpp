// Key and value directives in validated documents: each switches findings off
// for its own key, value, table or array only, a group-boundary comment
// switches nothing, and a rule switched off where its check found nothing is
// reported as needless.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "validation_fixture.hpp"

namespace varno::validate {
namespace {

using testing::Finding;
using testing::validate_text;
using testing::warning;

// Under this schema 0 passes and both 5 and 6 break the maximum, whatever the key is called.
constexpr const char* kIntegers =
    R"({"type": "object", "additionalProperties": {"type": "integer", "maximum": 1}})";

// `covers` serves twice, as the number in the message and as the source text the finding must
// cover, so it has to be written just as in the document.
Finding too_large(std::string covers) {
  return testing::error("integer-maximum", "the value must be ≤ 1, but found " + covers, covers);
}

// `findings` is the full expected list in order. An extra, missing or swapped finding fails the
// case, so a needless disable report cannot slip through unseen.
struct DirectiveCase {
  std::string name;
  std::string schema;
  std::string toml;
  std::vector<Finding> findings;
};

// A case that does not match is reported with its name and text, and the remaining cases still
// run.
void expect_cases(const std::vector<DirectiveCase>& cases) {
  for (const DirectiveCase& c : cases) {
    EXPECT_EQ(validate_text(c.schema, c.toml).findings, c.findings) << c.name << "\n" << c.toml;
  }
}

// Most cases pair a node whose rule is switched off with a sibling that breaks the same rule
// unmarked, so a directive that reached too far would lose the sibling's finding. In the array
// case `b = [2, 2]` gives two findings, one for each of the equal values. The directive in the
// group boundary leaves both integers reported and gets a warning of its own, which comes first in
// the list although its text stands after `a = 5`.
TEST(DirectiveValidation, EachDirectiveReachesOnlyItsOwnNode) {
  expect_cases({
      {"value", kIntegers, "a = 5  # varno: lint.rules.integer-maximum.disabled = true\nb = 5\n", {too_large("5")}},
      {"value above its key", kIntegers, "# varno: lint.rules.integer-maximum.disabled = true\na = 5\nb = 6\n",
       {too_large("6")}},
      {"array element",
       R"({"type": "object", "additionalProperties": {"type": "array", "items": {"type": "integer", "maximum": 1}}})",
       "v = [\n  5,  # varno: lint.rules.integer-maximum.disabled = true\n  7,\n]\n", {too_large("7")}},
      {"array",
       R"({"type": "object", "additionalProperties": {"type": "array", "uniqueItems": true}})",
       "a = [1, 1]  # varno: lint.rules.array-unique-values.disabled = true\nb = [2, 2]\n",
       {testing::error("array-unique-values", "array values must be unique", "2"),
        testing::error("array-unique-values", "array values must be unique", "2")}},
      {"table header",
       R"({"type": "object", "additionalProperties": {"type": "object", "maxProperties": 1, "additionalProperties": true}})",
       "[t]  # varno: lint.rules.table-max-keys.disabled = true\nx = 1\ny = 2\n[u]\nx = 1\ny = 2\n",
       {testing::error("table-max-keys", "table must contain at most 1 keys, but found 2", "[u]\nx = 1\ny = 2")}},
      {"inline table",
       R"({"type": "object", "additionalProperties": {"type": "object", "maxProperties": 1, "additionalProperties": true}})",
       "t = { x = 1, y = 2 }  # varno: lint.rules.table-max-keys.disabled = true\nu = { x = 1, y = 2 }\n",
       {testing::error("table-max-keys", "table must contain at most 1 keys, but found 2", "{ x = 1, y = 2 }")}},
      {"key",
       R"({"type": "object", "properties": {"a": {}}, "additionalProperties": false})",
       "x = 1  # varno: lint.rules.key-not-allowed.disabled = true\ny = 1\n",
       {testing::error("key-not-allowed", "\"y\" is not allowed", "y = 1")}},
      {"group boundary", kIntegers,
       "a = 5\n\n# varno: lint.rules.integer-maximum.disabled = true\n\nb = 5\n",
       {warning("key-not-allowed", "\"integer-maximum\" is not allowed", "lint.rules.integer-maximum.disabled = true"), too_large("5"), too_large("5")}},
  });
}

// The report depends on what the check found, not on the directive's text: the same comment is
// needless beside `a = 0` and needed beside `b = 5`. In the table case `t` has one key and the
// limit is 1, so nothing was there to suppress. The warning covers just the `disabled = true` part
// of the dotted entry.
TEST(DirectiveValidation, NeedlessDisablesAreReported) {
  const std::string needless = "don't need to use `integer-maximum.disabled = true`. Please remove it.";
  expect_cases({
      {"nothing to suppress, then something", kIntegers,
       "a = 0  # varno: lint.rules.integer-maximum.disabled = true\n"
       "b = 5  # varno: lint.rules.integer-maximum.disabled = true\n",
       {warning("unused-noqa", needless, "disabled = true")}},
      {"switched off itself", kIntegers,
       "a = 0  # varno: lint.rules = { integer-maximum.disabled = true, unused-noqa.disabled = true }\n", {}},
      {"table rule",
       R"({"type": "object", "additionalProperties": {"type": "object", "maxProperties": 1, "additionalProperties": true}})",
       "[t]  # varno: lint.rules.table-max-keys.disabled = true\nx = 1\n",
       {warning("unused-noqa", "don't need to use `table-max-keys.disabled = true`. Please remove it.",
                "disabled = true")}},
  });
}

}  // namespace
}  // namespace varno::validate
