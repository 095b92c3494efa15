// The edits as text: the comma and trailing-comment rule on the edited source
// before any layout, and the faults of the reorders that must not lose a value
// or a comment, through the library format operation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ordering_check.hpp"
#include "support/small_stack.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-formatter/editor/change.hpp"
#include "varno-formatter/editor/edit/root.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::editor {
namespace {

using text::TomlVersion;

// The source with the root edit's changes applied, before the layout.
std::string edited(std::string_view source, TomlVersion version = TomlVersion::V1_0_0) {
  const parser::Parsed parsed = parser::parse(source);
  EXPECT_TRUE(parsed.errors.empty()) << source;
  const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, version);
  const document_tree::DocumentTree tree = document_tree::into_document_tree(ast::Root(parsed), version, pool);
  EXPECT_TRUE(tree.errors.empty()) << source;
  const EditContext context{version, nullptr, tree.root.get(), std::nullopt};
  std::vector<Change> changes = edit_root(ast::Root(parsed), context, nullptr);
  if (changes.empty()) return std::string(source);
  return apply_changes(source, std::move(changes)).value_or("<abandoned>");
}

TEST(CommaRule, AddsCommasAndMovesCommentsBehindThem) {
  const struct {
    std::string source;
    std::string edited;
  } cases[] = {
      {"a = [1, 2]\n", "a = [1, 2]\n"},
      {"a = [1 2 3]\n", "a = [1, 2, 3]\n"},
      {"a = [1, 2 3,]\n", "a = [1, 2, 3,]\n"},
      // The last value keeps or lacks its comma as written.
      {"a = [\n  1,\n  2 # two\n]\n", "a = [\n  1,\n  2 # two\n]\n"},
      // A comment before its comma goes behind it; a comma that ends its line
      // goes with its line.
      {"a = [\n  1 # one\n  ,\n  2\n]\n", "a = [\n  1 ,# one\n  2\n]\n"},
      // Whatever follows the comma on its line stays out of the comment.
      {"a = [\n  2 # two\n  , 1\n]\n", "a = [\n  2 ,# two\n   1\n]\n"},
      // A missing comma comes with the comment behind it.
      {"a = [\n  1 # one\n  2\n]\n", "a = [\n  1 ,# one\n  2\n]\n"},
      // A comma that carries a comment of its own is left alone.
      {"a = [\n  1, # one\n  2\n]\n", "a = [\n  1, # one\n  2\n]\n"},
      {"a = [\n  1 # one\n  , # comma\n  2\n]\n", "a = [\n  1 # one\n  , # comma\n  2\n]\n"},
      // Nested arrays and inline tables are edited too.
      {"a = [[1 2], {x = [3 4]}]\n", "a = [[1, 2], {x = [3, 4]}]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(edited(c.source), c.edited) << c.source;

  // Key-values of inline tables that span lines follow the same rule.
  EXPECT_EQ(edited("t = {\n  b = 1 # bee\n  , a = 2\n}\n", TomlVersion::V1_1_0),
            "t = {\n  b = 1 ,# bee\n   a = 2\n}\n");
  EXPECT_EQ(edited("t = {\n  b = 1 # bee\n  ,\n  a = 2\n}\n", TomlVersion::V1_1_0),
            "t = {\n  b = 1 ,# bee\n  a = 2\n}\n");
}

// Reorders that the plain rules would let lose a comment or a value, or
// silently drop, through the whole format operation.
TEST(Reorders, KeepEveryValueAndComment) {
  const std::string ascending = "# varno: format.rules.array-values-order = \"ascending\"\n";
  const std::string descending = "# varno: format.rules.array-values-order = \"descending\"\n";
  const struct {
    std::string source;
    std::string formatted;
    std::string config = "";
  } cases[] = {
      // A comment moved behind a comma whose value ends up last.
      {ascending + "a = [\n  2 # two\n  ,\n  1\n]\n", ascending + "a = [\n  1,\n  2  # two\n]\n"},
      // A last item ending in a comment before the closing bracket.
      {ascending + "a = [\n  2, # two\n  1]\n", ascending + "a = [\n  1,\n  2,  # two\n]\n"},
      // A value without a comma whose comment moved, followed by a value on
      // the same line as the bracket.
      {descending + "a = [2,\n  3 # three\n  1]\n", descending + "a = [\n  3,  # three\n  2,\n  1\n]\n"},
      // The same in inline tables.
      {"# varno: format.rules.table-keys-order = \"ascending\"\nt = {\n  b = 1 # bee\n  ,\n  a = 2\n}\n",
       "# varno: format.rules.table-keys-order = \"ascending\"\nt = {\n  a = 2,\n  b = 1  # bee\n}\n",
       "toml-version = \"v1.1.0\"\n"},
      // A comma written after a key-value of a body moves with it, and the
      // key-value that follows stays on a line of its own.
      {"# varno: format.rules.table-keys-order = \"descending\"\n\na = 1\nb = 2,\n",
       "# varno: format.rules.table-keys-order = \"descending\"\n\nb = 2\na = 1\n"},
      // Comments that end in white space still end their lines.
      {"# varno: format.rules.table-keys-order = \"descending\"\n\na = 1\nb = 2 # two  \n",
       "# varno: format.rules.table-keys-order = \"descending\"\n\nb = 2  # two\na = 1\n"},
      {descending + "a = [1, 2, # two  \n  3]\n", descending + "a = [\n  3,\n  2,  # two\n  1\n]\n"},
      // So do comments that end in a comma or in white space beyond ASCII.
      {"# varno: format.rules.table-keys-order = \"descending\"\n\na = 1\nb = 2  # note,\ne = 5\n",
       "# varno: format.rules.table-keys-order = \"descending\"\n\ne = 5\nb = 2  # note,\na = 1\n"},
      {"# varno: format.rules.table-keys-order = \"descending\"\n\na = 1\nb = 2  # note\u3000\ne = 5\n",
       "# varno: format.rules.table-keys-order = \"descending\"\n\ne = 5\nb = 2  # note\u3000\na = 1\n"},
      {descending + "a = [1, 2, # two,\n  3]\n", descending + "a = [\n  3,\n  2,  # two,\n  1\n]\n"},
      // A value reordered inside an item that lacks its comma: the comma, and
      // the comment that moves behind it, come in the same pass.
      {"t = {\n  " + ascending + "  b = [2, 1]  x = 1,\n}\n",
       "t = {\n  " + ascending + "  b = [1, 2],\n  x = 1,\n}\n", "toml-version = \"v1.1.0\"\n"},
      {"t = {\n  " + ascending + "  b = [2, 1] # bee\n  x = 1,\n}\n",
       "t = {\n  " + ascending + "  b = [1, 2],  # bee\n  x = 1,\n}\n", "toml-version = \"v1.1.0\"\n"},
      {"t = {\n  " + ascending + "  b = [2, 1] # bee\n  , x = 1,\n}\n",
       "t = {\n  " + ascending + "  b = [1, 2],  # bee\n  x = 1,\n}\n", "toml-version = \"v1.1.0\"\n"},
      {"a = [\n  [ " + ascending + "    2, 1\n  ] # three\n  3\n]\n",
       "a = [\n  [  " + ascending + "    1,\n    2\n  ],  # three\n  3\n]\n"},
      {"a = [\n  { # varno: format.rules.table-keys-order = \"ascending\"\n    y = 1, x = 2\n  } 3\n]\n",
       "a = [\n  {  # varno: format.rules.table-keys-order = \"ascending\"\n    x = 2,\n    y = 1\n  },\n  3\n]\n",
       "toml-version = \"v1.1.0\"\n"},
      {"t = {\n  # varno: format.rules.table-keys-order = \"ascending\"\n  b = {y = 1, x = 2}  x = 1,\n}\n",
       "t = {\n  # varno: format.rules.table-keys-order = \"ascending\"\n  b = { x = 2, y = 1 },\n  x = 1,\n}\n",
       "toml-version = \"v1.1.0\"\n"},
      // A reorder that starts where the "#:schema" head comment stood before it
      // moved to the top.
      {"#:schema ./missing.json\na.c = 1\nb = 2\na.b = 3\n", "#:schema ./missing.json\n\na.c = 1\na.b = 3\nb = 2\n"},
      {"#:schema ./missing.json\n[a.b]\nx = 1\n[a]\ny = 2\n",
       "#:schema ./missing.json\n\n[a]\ny = 2\n\n[a.b]\nx = 1\n"},
  };
  for (const auto& c : cases) {
    const TomlVersion version = c.config.empty() ? TomlVersion::V1_0_0 : TomlVersion::V1_1_0;
    const testing::OrderingCheck check = testing::check_ordering(c.source, c.config, version);
    EXPECT_EQ(check.formatted, c.formatted) << c.source;
    for (const std::string& problem : check.problems) ADD_FAILURE() << c.source << problem;
  }
}

// 128 nested arrays, each asking for an order, and inline tables nested 128
// deep behind dotted keys of 128 parts: the edit stays within a small stack.
TEST(DeepDocuments, EditWithinASmallStack) {
  const std::string directive = "[ # varno: format.rules.array-values-order = \"descending\"\n";
  std::string arrays = directive + "1, 3, 2]";
  for (int level = 1; level < 128; ++level) arrays = directive + "[0], " + arrays + "]";
  std::string key = "a";
  for (int part = 1; part < 128; ++part) key += ".a";
  std::string tables = "{x.c = 1, y = 2, x.b = 3}";
  for (int level = 1; level < 128; ++level) tables = "{" + key + " = " + tables + "}";
  const std::string source = "a = " + arrays + "\nb = " + tables + "\n";
  std::string formatted;
  test_support::run_on_small_stack([&] { formatted = testing::format_with_config(source, ""); });
  EXPECT_NE(formatted.find("3,\n"), std::string::npos);
  EXPECT_NE(formatted.find("{ x.c = 1, x.b = 3, y = 2 }"), std::string::npos);
  // The checks walk the data recursively, so they run on the main stack.
  const testing::OrderingCheck check = testing::check_ordering(source, "", TomlVersion::V1_0_0);
  EXPECT_EQ(check.formatted, formatted);
  for (const std::string& problem : check.problems) ADD_FAILURE() << problem.substr(0, 200);
}

}  // namespace
}  // namespace varno::editor
