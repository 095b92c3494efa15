// The key and value directive readers over real documents: which of a node's
// directive lists each one reads, the rules it gives back, and the needless
// disable report.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-validator/comment_directive/value.hpp"

namespace varno::directive {
namespace {

using accessor::Accessor;
using document::DocumentTreeTable;
using document::DocumentTreeValue;

// A document's tree, with the parse and texts it views.
struct Document {
  // Each member is built from the ones above it, and `parser::parse` is given the member `source`,
  // since the parameter `source_text` has been moved from by then.
  explicit Document(std::string source_text)
      : source(std::move(source_text)),
        parsed(parser::parse(source)),
        pool(ast::DecodedTextPool::build(parsed.tape, text::TomlVersion::V1_0_0)),
        tree(document_tree::into_document_tree(ast::Root(parsed), text::TomlVersion::V1_0_0, pool)) {
    // Some tests below put directives that do not parse into comments, such as `disabled = tru`,
    // so both lists must stay free of faults found inside comment text. A failure here means the
    // TOML of the test itself is broken.
    EXPECT_TRUE(parsed.errors.empty()) << source;
    EXPECT_TRUE(tree.errors.empty()) << source;
  }
  const DocumentTreeTable& root() const { return *tree.root; }
  // The key must stand at the root of the document, because the pointer that `find` returns is
  // dereferenced without a check.
  const DocumentTreeValue& at(std::string_view key) const { return *root().find(key); }

  // The order of these four fields is the order of construction, so `source` has to stay first and
  // `tree` last. Moving one would build a later stage from a member that does not exist yet.
  std::string source;
  parser::Parsed parsed;
  ast::DecodedTextPool pool;
  document_tree::DocumentTree tree;
};

const std::vector<Accessor> kKeyPath{Accessor("a")};
// The last step is an index, which marks the value as an array element. The readers can give
// different rules for the same node under this path and under `kKeyPath`, as ArrayListsByPosition
// shows.
const std::vector<Accessor> kElementPath{Accessor("a"), Accessor(0u)};

// The text a diagnostic covers.
std::string covered(const Document& document, const document::Diagnostic& diagnostic) {
  // Ranges are half open, so the length is end minus start. In `a = 1  # varno:
  // lint.rules.r.disabled = true` the entry runs from 29 to 44, which gives the 15 characters
  // `disabled = true`.
  return document.source.substr(diagnostic.range.start, diagnostic.range.end - diagnostic.range.start);
}

TEST(ValueDirectives, NoDirectivesReadNothing) {
  const Document document("a = 1\nb = [1]\n[t]\n");
  const auto integer = read_integer_value_directives(document.at("a").comment_directives(), kKeyPath);
  EXPECT_FALSE(integer.rules);
  EXPECT_TRUE(integer.diagnostics.empty());
  EXPECT_FALSE(read_array_value_directives(document.at("b").as_array(), kKeyPath).rules);
  EXPECT_FALSE(read_table_value_directives(document.at("t").as_table(), kKeyPath).rules);
  // A null list counts as having no directives, so a caller need not check for one first.
  EXPECT_FALSE(read_key_directive(nullptr).rules);
}

TEST(ValueDirectives, ScalarRulesByPosition) {
  const Document document(
      "a = 'x'  # varno: lint.rules.string-pattern.disabled = true\n"
      "b = 1  # varno: lint.rules.integer-maximum.disabled = true\n"
      "c = 1  # varno: format.rules = {}\n"
      "d = 1  # varno: lint = 5\n");
  const auto string = read_string_value_directives(document.at("a").comment_directives(), kKeyPath);
  ASSERT_TRUE(string.rules);
  EXPECT_EQ(string.rules->string_pattern, cd::ErrorRuleOptions{true});
  // A rule that the directive does not name stays `nullopt`, which keeps it apart from a rule that
  // is named with `disabled = false`.
  EXPECT_EQ(string.rules->string_format, std::nullopt);
  // The same content read for an array element.
  const auto element = read_string_value_directives(document.at("a").comment_directives(), kElementPath);
  ASSERT_TRUE(element.rules);
  EXPECT_EQ(element.rules->string_pattern, cd::ErrorRuleOptions{true});

  const auto integer = read_integer_value_directives(document.at("b").comment_directives(), kKeyPath);
  ASSERT_TRUE(integer.rules);
  EXPECT_EQ(integer.rules->integer_maximum, cd::ErrorRuleOptions{true});
  // Format options only, or a lint value of the wrong form: no rules.
  EXPECT_FALSE(read_integer_value_directives(document.at("c").comment_directives(), kKeyPath).rules);
  // `lint = 5` is valid TOML but no table of lint options, so the rules stay unset instead of
  // becoming an empty set.
  EXPECT_FALSE(read_integer_value_directives(document.at("d").comment_directives(), kKeyPath).rules);
}

// Each table kind reads its own lists; group-boundary comments give findings
// of their own and no rules.
TEST(ValueDirectives, TableListsByKind) {
  // Blank lines decide where a comment belongs. The second directive has one on both sides and so
  // is a group boundary, the third touches the header from above, and the last follows the header
  // but is cut off from `k`.
  const Document document(
      "# varno: lint.rules.table-max-keys.disabled = true\n"
      "\n"
      "x = 1\n"
      "\n"
      "# varno: lint.rules.table-min-keys.disabled = tru\n"
      "\n"
      "y = 2\n"
      "\n"
      "# varno: lint.rules.table-key-required.disabled = true\n"
      "[p.q]  # varno: lint.rules.table-min-keys.disabled = true\n"
      "# varno: lint.rules.table-max-keys.disabled = true\n"
      "\n"
      "k = 1\n");
  // The three table reads in this test all pass an empty path, so the differences in their results
  // come from the tables and not from their position.
  const auto root = read_table_value_directives(document.root(), {});
  ASSERT_TRUE(root.rules);
  EXPECT_EQ(root.rules->table_max_keys, cd::ErrorRuleOptions{true});
  EXPECT_EQ(root.rules->table_min_keys, std::nullopt);
  // The directives around `[p.q]` belong to other tables and add nothing here, so the single
  // finding is the one for `tru`.
  ASSERT_EQ(root.diagnostics.size(), 1u);
  EXPECT_EQ(root.diagnostics[0].code, "expected-value");  // in the group boundary

  // The header table reads its header's comments and those below the header.
  const DocumentTreeTable& p = document.at("p").as_table();
  const auto header = read_table_value_directives(p.find("q")->as_table(), {});
  ASSERT_TRUE(header.rules);
  // The three rules come from three places: above the header, on its line, and below it.
  EXPECT_EQ(header.rules->table_key_required, cd::ErrorRuleOptions{true});
  EXPECT_EQ(header.rules->table_min_keys, cd::ErrorRuleOptions{true});
  EXPECT_EQ(header.rules->table_max_keys, cd::ErrorRuleOptions{true});
  // The parent table made for `p` reads the header's comments only.
  const auto parent = read_table_value_directives(p, {});
  ASSERT_TRUE(parent.rules);
  EXPECT_EQ(parent.rules->table_min_keys, cd::ErrorRuleOptions{true});
  EXPECT_EQ(parent.rules->table_max_keys, std::nullopt);
}

TEST(ValueDirectives, ArrayListsByPosition) {
  const Document document(
      "a = [  # varno: lint.rules.array-min-values.disabled = true\n"
      "  1,\n"
      "]  # varno: lint.rules.array-max-values.disabled = true\n"
      "# varno: lint.rules.array-unique-values.disabled = true\n"
      "[[t]]\n");
  const document::DocumentTreeArray& a = document.at("a").as_array();
  const auto key = read_array_value_directives(a, kKeyPath);
  ASSERT_TRUE(key.rules);
  EXPECT_EQ(key.rules->array_min_values, cd::ErrorRuleOptions{true});
  EXPECT_EQ(key.rules->array_max_values, cd::ErrorRuleOptions{true});
  // Inside another array, the comment after its closing bracket is not its own.
  const auto element = read_array_value_directives(a, kElementPath);
  ASSERT_TRUE(element.rules);
  EXPECT_EQ(element.rules->array_min_values, cd::ErrorRuleOptions{true});
  EXPECT_EQ(element.rules->array_max_values, std::nullopt);

  // An array of tables has no brackets to hold comments, so its directive is the one directly
  // above the `[[t]]` header. That line also follows the closing bracket of `a`, yet it goes with
  // the header.
  const auto tables = read_array_value_directives(document.at("t").as_array(), kKeyPath);
  ASSERT_TRUE(tables.rules);
  EXPECT_EQ(tables.rules->array_unique_values, cd::ErrorRuleOptions{true});
}

// The rule name `r` is made up: the report searches the comments themselves for the entry, while
// the rules passed in tell whether `unused-noqa` is switched off.
TEST(UnusedNoqa, PlacedOnTheDisablingEntry) {
  const struct {
    std::string source;
    std::string covered;  // "" for no report
  } cases[] = {
      {"a = 1  # varno: lint.rules.r.disabled = true\n", "disabled = true"},
      // The first comment that holds the entry; comments that do not parse or
      // whose lookup fails are passed over.
      {"# varno: lint.rules = 1\n# varno: x =\n# varno: lint = { rules = { r = { disabled = false } } }\na = 1\n",
       "disabled = false"},
      {"# varno: lint.rules.s.disabled = true\na = 1\n", ""},
      // "unused-noqa" itself switched off.
      {"a = 1  # varno: lint.rules = { r.disabled = true, unused-noqa.disabled = true }\n", ""},
  };
  for (const auto& c : cases) {
    const Document document(c.source);
    const DocumentTreeValue& a = document.at("a");
    const auto read = read_integer_value_directives(a.comment_directives(), kKeyPath);
    std::vector<document::Diagnostic> diagnostics;
    // Null is passed when the directives gave no rules, and the report is then still made.
    report_unused_rule_disables(diagnostics, a.comment_directives(), read.rules ? &*read.rules : nullptr, "r");
    if (c.covered.empty()) {
      EXPECT_TRUE(diagnostics.empty()) << c.source;
      continue;
    }
    ASSERT_EQ(diagnostics.size(), 1u) << c.source;
    EXPECT_EQ(covered(document, diagnostics[0]), c.covered);
    EXPECT_EQ(diagnostics[0].code, "unused-noqa");
    // The wording is fixed: it says `disabled = true` even for the second case, whose entry reads
    // `disabled = false`.
    EXPECT_EQ(diagnostics[0].message, "don't need to use `r.disabled = true`. Please remove it.");
    EXPECT_EQ(diagnostics[0].level, document::DiagnosticLevel::Warning);
  }
}

// Both lists hold an entry for the rule, but a chain gives one report and stops at the first list
// that has a match.
TEST(UnusedNoqa, ChainReportsTheFirstListsEntry) {
  const Document document(
      "a = [  # varno: lint.rules.r.disabled = true\n"
      "]  # varno: lint.rules.r.disabled = true\n");
  const document::DocumentTreeArray& a = document.at("a").as_array();
  std::vector<document::Diagnostic> diagnostics;
  report_unused_rule_disables_in_chain(diagnostics, &a.comment_directives(), &a.inner_comment_directives(), nullptr, "r");
  ASSERT_EQ(diagnostics.size(), 1u);
  // `rfind` finds the entry after the closing bracket. The outer list holds that comment and is
  // searched first, although it comes later in the text than the inner one.
  EXPECT_EQ(diagnostics[0].range.start, document.source.rfind("disabled"));
  // Null lists are passed over, so the count stays at the one report already in the vector.
  report_unused_rule_disables_in_chain(diagnostics, nullptr, nullptr, nullptr, "r");
  EXPECT_EQ(diagnostics.size(), 1u);
}

}  // namespace
}  // namespace varno::directive
