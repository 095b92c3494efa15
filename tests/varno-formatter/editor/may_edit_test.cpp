// The look before the editor: it may say that an edit without a schema could
// change a document where it then does not, but never the other way round,
// since the format operation then leaves the editor out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-formatter/editor/change.hpp"
#include "varno-formatter/editor/edit/may_edit.hpp"
#include "varno-formatter/editor/edit/root.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::editor {
namespace {

namespace fs = std::filesystem;
using text::TomlVersion;

// The text the root edit without a schema makes of the source (the source
// itself without changes); none when the editor does not run on it (errors
// in the parse or the tree). `headers_only` passes over the key-values' edits;
// it and `without_tree` run on no tree once one built for its errors and keys
// has none, as the format operation does.
std::optional<std::optional<std::string>> edited_text(std::string_view source, TomlVersion version,
                                                      bool headers_only = false, bool without_tree = false) {
  without_tree = without_tree || headers_only;
  const parser::Parsed parsed = parser::parse(source);
  if (!parsed.errors.empty()) return std::nullopt;
  const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, version);
  const document_tree::DocumentTree tree = document_tree::into_document_tree(
      ast::Root(parsed), version, pool,
      without_tree ? document_tree::TreeUse::ErrorsAndKeys : document_tree::TreeUse::Values);
  if (!tree.errors.empty()) return std::nullopt;
  EditContext context{version, nullptr, without_tree ? nullptr : tree.root.get(), std::nullopt};
  context.headers_only = headers_only;
  std::vector<Change> changes = edit_root(ast::Root(parsed), context, nullptr);
  if (changes.empty()) return std::optional<std::string>(std::string(source));
  return apply_changes(source, std::move(changes));
}

// Whether the root edit without a schema changes the source; none when the
// editor does not run on it.
std::optional<bool> edit_changes(std::string_view source, TomlVersion version) {
  const auto edited = edited_text(source, version);
  if (!edited) return std::nullopt;
  return *edited != std::optional<std::string>(std::string(source));
}

EditReach reach(std::string_view source, TomlVersion version) {
  const parser::Parsed parsed = parser::parse(source);
  return edit_reach_without_schema(parsed, version);
}

bool may_edit(std::string_view source, TomlVersion version) { return reach(source, version) != EditReach::Nothing; }

// Calls `check` with the path and text of every TOML file of the test data.
template <class Check>
void for_each_test_text(const Check& check) {
  const fs::path data = test_support::test_data_directory();
  ASSERT_FALSE(data.empty());
  for (const auto& file : fs::recursive_directory_iterator(data)) {
    if (!file.is_regular_file() || file.path().extension() != ".toml") continue;
    check(file.path(), test_support::read_file(file.path()));
  }
}

TEST(MayEdit, TellsTheDocumentsTheEditCanChange) {
  const struct {
    std::string source;
    bool may_edit;
    TomlVersion version = TomlVersion::V1_0_0;
  } cases[] = {
      {"", false},
      {"a = 1\nb = [1, 2]\nc = { x = 1, y = 2 }\n", false},
      // Comments the edit does not read or move.
      {"# head\na = [\n  1,  # one\n  2,\n]  # after\n", false},
      {"# varno: lint.rules.dotted-keys-out-of-order.disabled = true\n[t]\nb = 1\n", false},
      // Directives and schema comments.
      {"#:schema ./s.json\na = 1\n", true},
      {"#:varno toml-version = \"v1.1.0\"\na = 1\n", true},
      {"# varno: format.rules.table-keys-order = \"ascending\"\n[t]\nb = 1\na = 2\n", true},
      {"a = [2, 1]  # varno: format.rules.array-values-order = \"ascending\"\n", true},
      {"# varno: format.rules.\"table-keys-\\u006Frder\" = \"ascending\"\nb = 1\n", true},
      // The comma rule: a comment before the comma, a missing comma, also
      // in a nested array and an inline table over several lines.
      {"a = [\n  1 # one\n  , 2\n]\n", true},
      {"a = [1 2]\n", true},
      {"a = [[1 2], 3]\n", true},
      {"a = [\n  1,\n\n  2 # two\n  3\n]\n", true},
      // A missing comma between two groups of an array.
      {"a = [\n  1\n\n  2,\n]\n", true},
      {"t = {\n  b = 1 # bee\n  , a = 2\n}\n", true, TomlVersion::V1_1_0},
      {"a = [\n  1,\n  2 # last\n]\n", false},
      // Comments after an opening bracket or a comma end no item; one after
      // a nested array does, before its comma.
      {"a = [  # open\n  # own line\n  1,  # one\n  { b = 2 },  # two\n]\n", false},
      {"t = {  # open\n  a = 1,  # one\n  b = 2\n}\n", false, TomlVersion::V1_1_0},
      {"a = [  # open\n  [1, 2] # pair\n  , 3,  # three\n]\n", true},
      // Dotted keys and headers: grouped by their first keys as written, or not.
      {"a.x = 1\na.y = 2\nb = 3\n", false},
      {"a.x = 1\nb = 3\na.y = 2\n", true},
      // A key of one step opens its prefix as a dotted key's first key does.
      {"b = 1\na.x = 2\nb.y = 3\n", true},
      {"c = 1\na.x = 2\na.y = 3\nb = 4\n", false},
      // Keys compare by their decoded text.
      {"a.x = 1\n\"a\".y = 2\nb = 3\n", false},
      {"a.x = 1\nb = 3\n\"\\u0061\".y = 2\n", true},
      // Bare keys beyond the plain ones: their text as written, whether the
      // version takes them or not.
      {"\u00e9.x = 1\n\u00e9.y = 2\nb = 3\n", false, TomlVersion::V1_1_0},
      {"\u00e9.x = 1\nb = 2\n\"\u00e9\".y = 3\n", true, TomlVersion::V1_1_0},
      {"\u00e9.x = 1\nb = 2\n\u00e9.y = 3\n", true},
      // A decoded key read against the keys after it, in a group and in headers.
      {"\"\\u0061\".x = 1\na.y = 2\nb.d = 3\n\"b\".c = 4\n", false},
      {"[\"\\u0061\".b]\n['a'.b.d]\n[a.c]\n", false},
      {"[\"\\u0061\".b]\n[a.c]\n['a'.b.d]\n", true},
      {"[a.b]\n[x]\n['a'.c]\n", true},
      // A header key beside its twin written another way (bare, quoted, with
      // an escape), before and after it; a bare key that one version rejects.
      {"[a.b]\n[\"a\".c]\n['a'.d.e]\n[\"\\u0061\".f]\n[a.g]\n", false},
      {"[\"a\".b]\n[a.c]\n[x]\n['a'.d]\n", true},
      {"[\"é\".b]\n[é.c]\n", false, TomlVersion::V1_1_0},
      {"[\"é\".b]\n[é.c]\n", true},
      {"x = [{ a.x = 1, b = 3, a.y = 2 }]\n", true},
      // Dotted keys and commas below the items of the containers around them.
      {"t = { u = { a.x = 1, b = 2, a.y = 3 } }\n", true},
      {"x = [[1, { a = [2 3] }]]\n", true},
      {"x = [[1, { a.b = [2, 3], c = 4 }]]\nd = 5  # five\n", false},
      {"[t]\na.x = 1\nb = 3\na.y = 2\n", true},
      {"t = { a.x = 1, b = 3, a.y = 2 }\n", true},
      {"t = { a.x = 1, a.y = 2, b = 3 }\n", false},
      {"[a]\n[a.b]\n[x]\n[x.y.z]\n", false},
      {"[a.b]\n[x]\n[a.c]\n", true},
      {"[a.b]\n[a]\n", true},
      {"[a.b.c]\n[a.b.d]\n[a.b.d.e]\n[a.x]\n", false},
      {"[a.b.c]\n[a.b.d]\n[a.x]\n[a.b.e]\n", true},
      {"[[p]]\nn = 1\n[p.q]\n[[p]]\nn = 2\n", false},
      {"[[p]]\n[x]\n[[p]]\n", true},
      {"[[a]]\n[[a.b]]\n[[a]]\n[[a.b]]\n", false},
      {"[[a]]\n[[a.b]]\n[x]\n[[a.b]]\n", true},
      {"[[a]]\n[a.b]\n[[a]]\n[a.b]\n[a.c]\n", false},
      {"[[a]]\n[a.b]\n[a.c]\n[a.b.d]\n", true},
      {"[[a]]\n[[a]]\n[a.b]\n[[a.b.c]]\n[a.x]\n[[a]]\n[a.b]\n", false},
      // Headers that repeat the keys of the header before, or go on past them.
      {"[[a.b]]\n[a.b.c]\n[[a.b]]\n[a.b.c]\n[a.b.d]\n", false},
      {"[[a.b]]\n[a.b.c]\n[[a.b]]\n[a.b.c]\n[x]\n[a.b.d]\n", true},
      {"[a]\n[a . b]\n[ a.b.c ]\n[a.d]\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_edit(c.source, c.version), c.may_edit) << c.source;
    if (!c.may_edit) {
      EXPECT_EQ(edit_changes(c.source, c.version), std::optional<bool>(false)) << c.source;
    }
  }
}

// A group large enough to grow the set of prefixes, then small groups: each
// group is read against its own prefixes alone, none left from before.
TEST(MayEdit, ReadsEachGroupOfDottedKeysOnItsOwn) {
  std::string large;
  for (int i = 0; i < 300; ++i) large += "a.k" + std::to_string(i) + " = 1\n";
  const std::string keeps = large + "[t]\nx.a = 1\ny = 2\n[u]\nx.a = 1\nx.b = 2\ny = 3\n[v]\ny = 1\nx.c = 2\n";
  EXPECT_FALSE(may_edit(keeps, TomlVersion::V1_0_0));
  EXPECT_EQ(edit_changes(keeps, TomlVersion::V1_0_0), std::optional<bool>(false));
  EXPECT_TRUE(may_edit(keeps + "[w]\nx.a = 1\ny = 2\nx.b = 3\n", TomlVersion::V1_0_0));
  EXPECT_TRUE(may_edit(large + "b = 1\na.z = 2\n", TomlVersion::V1_0_0));
}

// The keys order passes over groups whose keys stand together already; those
// whose grouping moves a key, at any level, are still edited.
TEST(MayEdit, KeysThatGroupingMovesAreStillEdited) {
  const char* const moved[] = {
      "a.x = 1\nb = 3\na.y = 2\n",
      "[t]\na.x = 1\nb = 3\na.y = 2\n",
      "[t]\na.b.c = 1\na.d = 2\na.b.e = 3\n",
      "[t]\na.x = 1\nb = 3\n\"\\u0061\".y = 2\n",
      "t = { a.x = 1, b = 3, a.y = 2 }\n",
      // Comment lines above a dotted key-value, and an array closing before one.
      "# head\n\na.x = 1\n# one\n# two\nb = 3\n# three\na.y = 2\n",
      "[t]\na.x = [1, [2]]\nb = { c = 3 }\na.y = 2\n",
  };
  for (const char* source : moved) {
    EXPECT_EQ(edit_changes(source, TomlVersion::V1_0_0), std::optional<bool>(true)) << source;
  }
  EXPECT_EQ(edit_changes("[t]\na.b.c = 1\na.b.e = 3\na.d = 2\n[u]\n", TomlVersion::V1_0_0),
            std::optional<bool>(false));
}

// Where only the headers may move, the edit that passes over the key-values
// gives the same text as the whole edit.
TEST(MayEdit, TellsWhereOnlyTheHeadersMayMove) {
  const struct {
    const char* source;
    EditReach reach;
  } cases[] = {
      {"[[p]]\nn = [1, 2]\n[x]\n[[p]]\nn = { a = 1 }\n", EditReach::HeadersOnly},
      {"k = [2, 1]\n[a.b]\nv = 1\n[x]\n[a.c]\n", EditReach::HeadersOnly},
      {"[[p]]\nn = [{}, { a = 1 }, [], [[3]], 2]\n[x]\n[[p]]\n[p.q]\n", EditReach::HeadersOnly},
      {"[[p]]\nn = [1 2]\n[x]\n[[p]]\n", EditReach::Anything},
      {"[[p]]\nn.a = 1\nm = 2\nn.b = 3\n[x]\n[[p]]\n", EditReach::Anything},
      {"[[p]]  # varno: format.rules.table-keys-order = \"ascending\"\nb = 1\na = 2\n[x]\n[[p]]\n",
       EditReach::Anything},
      {"[[p]]\nn = 1\n[p.q]\n[[p]]\nn = 2\n", EditReach::Nothing},
      // An element of an array of tables met again after another header.
      {"[[a]]\n[b]\n[a.c]\n", EditReach::HeadersOnly},
      {"[[a]]\n[[a.b]]\n[x]\n[[a.b]]\n", EditReach::HeadersOnly},
      {"[[a.b]]\n[[a.b]]\n[a.b.c]\n[[a.b]]\n[[a]]\n", EditReach::Nothing},
      // Elements counted per path, and a sub-table of a table made by dotted keys.
      {"[[a]]\n[[b]]\n[[a]]\n[a.c]\n[b.d]\n", EditReach::HeadersOnly},
      {"[t]\nx.y = 1\n[u]\n[t.x.z]\n", EditReach::HeadersOnly},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reach(c.source, TomlVersion::V1_0_0), c.reach) << c.source;
    if (c.reach == EditReach::HeadersOnly) {
      EXPECT_EQ(edit_changes(c.source, TomlVersion::V1_0_0), std::optional<bool>(true)) << c.source;
      EXPECT_EQ(edited_text(c.source, TomlVersion::V1_0_0, true), edited_text(c.source, TomlVersion::V1_0_0))
          << c.source;
    }
  }
  // The test data: every text where only the headers may move.
  int headers_only = 0;
  for_each_test_text([&](const fs::path& file, const std::string& source) {
    for (const TomlVersion version : {TomlVersion::V1_0_0, TomlVersion::V1_1_0}) {
      if (reach(source, version) != EditReach::HeadersOnly) continue;
      ++headers_only;
      EXPECT_EQ(edited_text(source, version, true), edited_text(source, version)) << file;
    }
  });
  EXPECT_GT(headers_only, 0);
}

// Where no comment can name a values order or a schema, the edit without a
// tree makes the same text as the one on the tree: inline tables and arrays
// are told by their nodes, and the walks go on by their paths.
TEST(MayEdit, EditsWithoutATreeWhereNoValueIsRead) {
  const struct {
    const char* source;
    bool unread;
  } cases[] = {
      {"t = { b = 1, a = { d = [2, 1], c = 1 } }  # varno: format.rules.table-keys-order = \"ascending\"\n", true},
      {"# varno: format.rules.table-keys-order = \"descending\"\n\nx.b = [{ z = 1, y = [1,\n# c\n2] }, 3]\nx.a = 1\n"
       "[[p]]\nq = { k2.a = 1, k1.a = 1 }  # varno: format.rules.table-keys-order = \"ascending\"\n", true},
      {"a = [2, 1]  # varno: format.rules.array-values-order = \"ascending\"\n", false},
      {"a = [2, 1]  # varno: format.rules.\"array-values-\\u006frder\" = \"ascending\"\n", false},
      {"#:schema ./s.json\nt = { b = 1, a = 1 }\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(values_unread_without_schema(c.source), c.unread) << c.source;
    if (c.unread) {
      EXPECT_EQ(edit_changes(c.source, TomlVersion::V1_0_0), std::optional<bool>(true)) << c.source;
      EXPECT_EQ(edited_text(c.source, TomlVersion::V1_0_0, false, true), edited_text(c.source, TomlVersion::V1_0_0))
          << c.source;
    }
  }
  int unread = 0;
  for_each_test_text([&](const fs::path& file, const std::string& source) {
    if (!values_unread_without_schema(source)) return;
    ++unread;
    for (const TomlVersion version : {TomlVersion::V1_0_0, TomlVersion::V1_1_0}) {
      EXPECT_EQ(edited_text(source, version, false, true), edited_text(source, version)) << file;
    }
  });
  EXPECT_GT(unread, 0);
}

// Every TOML text of the test data under both versions: where the look says
// no, the edit leaves the text as it is.
TEST(MayEdit, NeverPassesOverAnEditOfTheTestData) {
  int passed_over = 0;
  for_each_test_text([&](const fs::path& file, const std::string& source) {
    for (const TomlVersion version : {TomlVersion::V1_0_0, TomlVersion::V1_1_0}) {
      if (may_edit(source, version)) continue;
      ++passed_over;
      EXPECT_NE(edit_changes(source, version), std::optional<bool>(true)) << file;
    }
  });
  EXPECT_GT(passed_over, 0);
}

}  // namespace
}  // namespace varno::editor
