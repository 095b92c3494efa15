// What the builder attaches where: ranges, kinds and directive lists, and the
// errors of incomplete nodes and comments. Which documents are accepted is
// the corpus's concern.

#include "varno-document-tree-syntax/into_document_tree.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tree_from_text.hpp"
#include "varno-document/tree_display.hpp"
#include "varno-document/tree_merge.hpp"

namespace varno::document_tree {
namespace {

using document::ArrayKind;
using document::DirectiveList;
using document::DocumentTreeErrorKind;
using document::DocumentTreeTable;
using document::DocumentTreeValue;
using document::TableKind;
using document::ValueKind;
using testing::build;
using text::Span;
using text::TomlVersion;

// The span of the `occurrence`-th appearance of `needle` in `text`.
Span span_of(std::string_view text, std::string_view needle, int occurrence = 0) {
  std::size_t at = text.find(needle);
  for (int i = 0; i < occurrence; ++i) at = text.find(needle, at + 1);
  EXPECT_NE(at, std::string_view::npos) << needle;
  return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(at + needle.size())};
}

// The directive contents of a list, or {"absent"}.
std::vector<std::string> contents(const DirectiveList& list) {
  if (!list) return {"absent"};
  std::vector<std::string> out;
  for (const auto& directive : *list) out.push_back(directive.content);
  return out;
}

const DocumentTreeTable& table_at(const DocumentTreeTable& table, std::string_view key) {
  const DocumentTreeValue* value = table.find(key);
  EXPECT_NE(value, nullptr) << key;
  return value->as_table();
}

TEST(IntoDocumentTree, EmptyDocument) {
  const auto built = build("", TomlVersion::V1_0_0);
  EXPECT_TRUE(built.tree.errors.empty());
  EXPECT_EQ(built.tree.root->kind, TableKind::Root);
  EXPECT_TRUE(built.tree.root->entries.empty());
  EXPECT_FALSE(built.tree.root->comment_directives() || built.tree.root->inner_comment_directives() ||
               built.tree.root->dangling_comment_directives());
}

TEST(IntoDocumentTree, KeyValueDirectivesAboveAndTrailing) {
  const std::string text = "# varno: above\nkey = 1 # varno: trailing\n";
  const auto built = build(text, TomlVersion::V1_0_0);
  ASSERT_TRUE(built.tree.errors.empty());
  const auto& entry = built.tree.root->entries[0];
  EXPECT_EQ(contents(*entry.value.comment_directives()), (std::vector<std::string>{" above", " trailing"}));
  EXPECT_EQ(contents(entry.key.comment_directives), (std::vector<std::string>{" above", " trailing"}));
  EXPECT_EQ(entry.key.range, span_of(text, "key"));
  EXPECT_EQ(entry.value.range(), span_of(text, "1"));
  const auto& directive = (**entry.value.comment_directives())[1];
  EXPECT_EQ(directive.directive_span, span_of(text, "varno:", 1));
  EXPECT_EQ(directive.content_span, span_of(text, " trailing"));

  // The key-value's own table, as the editor builds it.
  const BuildContext context{built.parsed->tape, *built.pool, TomlVersion::V1_0_0, *built.tree.arena};
  std::uint32_t key_value = 0;
  for (std::uint32_t i = 0; i < built.parsed->tape.size(); ++i) {
    if (built.parsed->tape.kind(i) == lexer::SyntaxKind::KEY_VALUE) key_value = i;
  }
  Errors errors;
  const DocumentTreeTable table =
      key_value_into_document_tree(context, ast::KeyValue(built.parsed->tape, key_value), errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(table.kind, TableKind::KeyValue);
  EXPECT_EQ(contents(table.comment_directives()), std::vector<std::string>{" above"});
  EXPECT_EQ(contents(table.inner_comment_directives()), std::vector<std::string>{" trailing"});
}

TEST(IntoDocumentTree, DottedKeysMakeParentKeyAndKeyValueTables) {
  const std::string text = "a.b.c = 1\na.b.d = 2\n";
  const auto built = build(text, TomlVersion::V1_0_0);
  ASSERT_TRUE(built.tree.errors.empty());
  const DocumentTreeTable& a = table_at(*built.tree.root, "a");
  EXPECT_EQ(a.kind, TableKind::ParentKey);
  const DocumentTreeTable& b = table_at(a, "b");
  EXPECT_EQ(b.kind, TableKind::KeyValue);
  EXPECT_EQ(b.entries.size(), 2u);
  // A table's range starts at its first key: the one under a starts at b.
  EXPECT_EQ(a.range, (Span{2, 19}));
}

TEST(IntoDocumentTree, IncompleteNodes) {
  // A key-value without a value enters its key with an Incomplete value.
  const std::string missing = "a =\n";
  const auto built = build(missing, TomlVersion::V1_0_0);
  ASSERT_EQ(built.error_codes(), std::vector<std::string>{"incomplete-node"});
  const DocumentTreeValue* a = built.tree.root->find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind(), ValueKind::Incomplete);

  // A header without keys contributes its error and nothing of its body.
  const auto header = build("[]\nx = 1\n", TomlVersion::V1_0_0);
  EXPECT_EQ(header.error_codes(), std::vector<std::string>{"incomplete-node"});
  EXPECT_EQ(header.tree.errors[0].range, (Span{0, 8}));  // "[" to the end of the body
  EXPECT_TRUE(header.tree.root->entries.empty());
}

TEST(IntoDocumentTree, CommentErrorsSpanTheComment) {
  // The last two follow a comma after a key-value line, which the tree
  // otherwise passes over (the formatter drops the comma, not the comment).
  const std::string text =
      "# bell \x07\na = 1\n\n# bell \x07 again\nb = 2, # bell \x07 after a comma\n[t]\nc = 3 , # bell \x07 in t\n";
  const auto built = build(text, TomlVersion::V1_0_0);
  ASSERT_EQ(built.error_codes(), std::vector<std::string>(4, "parse-comment-error"));
  EXPECT_EQ(built.tree.errors[0].range, span_of(text, "# bell \x07"));
  EXPECT_EQ(built.tree.errors[1].range, span_of(text, "# bell \x07 again"));
  EXPECT_EQ(built.tree.errors[2].range, span_of(text, "# bell \x07 after a comma"));
  EXPECT_EQ(built.tree.errors[3].range, span_of(text, "# bell \x07 in t"));
  EXPECT_EQ(document::document_tree_error_message(built.tree.errors[0]),
            "invalid comment: invalid control character in input");
  // The value is still converted.
  EXPECT_EQ(built.tree.root->find("a")->kind(), ValueKind::Integer);
}

TEST(IntoDocumentTree, CommentControlCharactersAnywhereInTheComment) {
  // Long comments are read several bytes at a time: a control character is
  // found at any place, while tabs, UTF-8 text and the bytes next to the
  // control range are allowed.
  const struct {
    std::string comment;
    bool refused;
  } cases[] = {
      {"# a long comment\tthat holds\ttabs only, and more text", false},
      {"# caf\xC3\xA9 and na\xC3\xAFve text, long enough for words \x7E\x20", false},
      {std::string("# a long comment") + '\0' + " nul in the third word", true},
      {"# a long comment with a bell at the end \x07", true},
      {"# 1234567\x1F in the first word", true},
      {"# a long comment, then \x7F delete", true},
      {"#\x7F", true},
      {"#\x01", true},
  };
  for (const auto& c : cases) {
    const std::string text = c.comment + "\na = 1\n";
    const auto built = build(text, TomlVersion::V1_0_0);
    EXPECT_EQ(built.error_codes(), c.refused ? std::vector<std::string>{"parse-comment-error"}
                                             : std::vector<std::string>{})
        << c.comment;
  }
}

TEST(IntoDocumentTree, HeaderDirectivesAndBodyGroups) {
  const std::string text =
      "# varno: top\n\n"
      "a = 1\n\n"
      "# varno: root-between\n\n"
      "b = 2\n\n"
      "# varno: above-header\n"
      "[t] # varno: after-header\n"
      "# varno: opens-body\n\n"
      "x = 1\n\n"
      "# varno: between\n\n"
      "y = 2\n"
      "# varno: above-array\n"
      "[[list.items]] # varno: after-array\n";
  const auto built = build(text, TomlVersion::V1_0_0);
  ASSERT_TRUE(built.tree.errors.empty()) << built.tree.errors.front();
  const DocumentTreeTable& root = *built.tree.root;
  EXPECT_EQ(contents(root.inner_comment_directives()), std::vector<std::string>{" top"});
  EXPECT_EQ(contents(root.dangling_comment_directives()), std::vector<std::string>{" root-between"});
  const DocumentTreeTable& t = table_at(root, "t");
  EXPECT_EQ(t.kind, TableKind::Table);
  EXPECT_EQ(contents(t.comment_directives()), (std::vector<std::string>{" above-header", " after-header"}));
  EXPECT_EQ(contents(t.inner_comment_directives()), std::vector<std::string>{" opens-body"});
  EXPECT_EQ(contents(t.dangling_comment_directives()), std::vector<std::string>{" between"});
  EXPECT_EQ(contents(root.entries.find("t")->key.comment_directives),
            (std::vector<std::string>{" above-header", " after-header"}));
  EXPECT_EQ(t.symbol_range.start, span_of(text, "[t]").start);

  // An array-of-tables header's directives go to its last key and to the
  // array, not to the element table; the parent key keeps none.
  const auto& list = root.entries.find("list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(contents(list->key.comment_directives), std::vector<std::string>{"absent"});
  const auto& items = list->value.as_table().entries.find("items");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(contents(items->key.comment_directives), (std::vector<std::string>{" above-array", " after-array"}));
  const document::DocumentTreeArray& array = items->value.as_array();
  EXPECT_EQ(array.kind, ArrayKind::ArrayOfTable);
  EXPECT_EQ(contents(array.comment_directives()), (std::vector<std::string>{" above-array", " after-array"}));
  EXPECT_EQ(contents(array.values[0].as_table().comment_directives()), std::vector<std::string>{"absent"});
}

TEST(IntoDocumentTree, ArrayDirectivesAndRanges) {
  const std::string text =
      "a = [ # varno: after-bracket\n"
      "  # varno: head-group\n\n"
      "  1, # varno: after-comma\n\n"
      "  # varno: between\n\n"
      "  2,\n"
      "] # varno: trailing\n"
      "e = []\n";
  const auto built = build(text, TomlVersion::V1_0_0);
  ASSERT_TRUE(built.tree.errors.empty()) << built.tree.errors.front();
  const auto& a = built.tree.root->find("a")->as_array();
  EXPECT_EQ(contents(a.inner_comment_directives()), (std::vector<std::string>{" after-bracket", " head-group"}));
  EXPECT_EQ(contents(a.dangling_comment_directives()), std::vector<std::string>{" between"});
  EXPECT_EQ(contents(a.comment_directives()), std::vector<std::string>{" trailing"});
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(contents(*a.values[0].comment_directives()), std::vector<std::string>{" after-comma"});
  EXPECT_EQ(contents(*a.values[1].comment_directives()), std::vector<std::string>{"absent"});

  const auto& e = built.tree.root->find("e")->as_array();
  EXPECT_EQ(e.symbol_range, span_of(text, "[]"));
  EXPECT_FALSE(e.comment_directives() || e.inner_comment_directives() || e.dangling_comment_directives());
}

TEST(IntoDocumentTree, InlineTableCommentsAndCommaDirectives) {
  const std::string text =
      "a = { x.y = { z = 1 }, # varno: after-dotted\n"
      "  w = 1, # varno: after-w\n"
      "}\n"
      "b = { c = 1 }\n";
  const auto built = build(text, TomlVersion::V1_1_0);
  ASSERT_TRUE(built.tree.errors.empty()) << built.tree.errors.front();
  const DocumentTreeTable& a = table_at(*built.tree.root, "a");
  EXPECT_EQ(a.kind, TableKind::InlineTableWithComment);
  EXPECT_EQ(table_at(*built.tree.root, "b").kind, TableKind::InlineTable);
  const auto* x = a.entries.find("x");
  EXPECT_EQ(contents(x->key.comment_directives), std::vector<std::string>{" after-dotted"});
  const auto* y = x->value.as_table().entries.find("y");
  EXPECT_EQ(contents(y->key.comment_directives), std::vector<std::string>{" after-dotted"});
  EXPECT_EQ(contents(y->value.as_table().comment_directives()), std::vector<std::string>{" after-dotted"});
  const auto* w = a.entries.find("w");
  EXPECT_EQ(contents(w->key.comment_directives), std::vector<std::string>{" after-w"});
  EXPECT_EQ(contents(*w->value.comment_directives()), std::vector<std::string>{"absent"});
}

TEST(IntoDocumentTree, ConflictsReportTheLaterDefinition) {
  const std::string text = "[a]\nx = 1\n[a]\ny = 2\n";
  const auto built = build(text, TomlVersion::V1_0_0);
  ASSERT_EQ(built.error_codes(), std::vector<std::string>{"conflict-table"});
  EXPECT_EQ(built.tree.errors[0].first_range.start, 0u);
  EXPECT_EQ(built.tree.errors[0].range.start, span_of(text, "[a]", 1).start);

  const std::string array_text = "a = []\n[[a]]\n";
  const auto arrays = build(array_text, TomlVersion::V1_0_0);
  ASSERT_EQ(arrays.error_codes(), std::vector<std::string>{"duplicate-key"});
  EXPECT_EQ(arrays.tree.errors[0].range, span_of(array_text, "a", 1));
  EXPECT_EQ(document::document_tree_error_message(arrays.tree.errors[0]), "duplicate key: a");
}

// The ranges errors carry cover the key-value, header or value itself: never
// the line break and comment lines above it, the comment after a value or the
// line breaks that end a body, which their syntax nodes also hold.
TEST(IntoDocumentTree, ErrorRangesCoverTheItemItself) {
  const struct {
    std::string text;
    std::string code;
    std::string covered;
    std::string first_covered;  // the receiving definition of a conflict
  } cases[] = {
      {"a = { b = 1 }\n# c\na.c = 2 # t\n", "conflict-table", "a.c = 2", "{ b = 1 }"},
      {"a = { b = 1 }\n[x]\n", "", "", ""},  // a control: no error
      {"# c\n[t] # t\nx = 1\n\n# c\n[t]\ny = [\n  1,\n] # y\n\n", "conflict-table", "[t]\ny = [\n  1,\n] # y",
       "[t] # t\nx = 1"},
      {"x = 1\n# c\na.b = 1 # t\n[a]\n", "conflict-table", "[a]", "a.b = 1"},
      {"a = [\n  # c\n  99999999999999999999 # big\n]\n", "parse-int-error", "99999999999999999999", ""},
      {"a = 1\n# c\nb = \"\\e\" # t\n", "parse-string-error", "\"\\e\"", ""},
  };
  for (const auto& c : cases) {
    const auto built = build(c.text, TomlVersion::V1_0_0);
    if (c.code.empty()) {
      EXPECT_TRUE(built.tree.errors.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(built.error_codes(), std::vector<std::string>{c.code}) << c.text;
    const auto& error = built.tree.errors[0];
    EXPECT_EQ(error.range, span_of(c.text, c.covered)) << c.text;
    if (!c.first_covered.empty()) EXPECT_EQ(error.first_range, span_of(c.text, c.first_covered)) << c.text;
  }
}

TEST(IntoDocumentTree, UndecodableKeyKeepsItsRawText) {
  const std::string text = "\"a\\qb\" = 1\n";
  const auto built = build(text, TomlVersion::V1_0_0);
  ASSERT_EQ(built.error_codes(), std::vector<std::string>{"parse-string-error"});
  EXPECT_NE(built.tree.root->find("\"a\\qb\""), nullptr);
}

// Lint leaves validation without a schema out when the tree says it holds no
// directive list and no empty key, so every place either can stand must set it.
TEST(IntoDocumentTree, RecordsWhetherItHoldsDirectivesOrEmptyKeys) {
  const struct {
    std::string_view text;
    bool holds;
  } cases[] = {
      {"", false},
      {"a = 1 # a plain comment\n[b]\nc = \"\" # note: varno\n[[d]]\ne = [{ f = '' }]\n", false},
      {"\"\" = 1\n", true},
      {"[a]\n'' = 1\n", true},
      {"[a.\"\".b]\n", true},
      {"a = [{ \"\" = 1 }]\n", true},
      {"[[a]]\nb.''.c = 1\n", true},
      {"# varno: x\na = 1\n", true},
      {"a = 1\n\n# varno: x\n", true},
      {"[a] # varno: x\n", true},
      {"[[a]]\n# varno: x\n", true},
      {"a = { b = 1 } # varno: x\n", true},
      {"a = [\n  1, # varno: x\n]\n", true},
      {"a = [\n  1,\n  # varno: x\n]\n", true},
      {"a = [ # varno: x\n  1,\n]\n", true},
  };
  for (const auto& c : cases) {
    const auto built = build(c.text, TomlVersion::V1_0_0);
    EXPECT_TRUE(built.tree.errors.empty()) << c.text;
    EXPECT_EQ(built.tree.holds_directives_or_empty_keys, c.holds) << c.text;
  }
}

// A tree built for its errors and keys keeps of an array's elements only
// the tables with entries and the arrays that kept one, and of inline tables
// only the entries met once the document has shown an empty key; it has the
// same errors in the same order, and says the same of empty keys.
TEST(IntoDocumentTree, TreeForErrorsAndKeysKeepsWhatKeyChecksRead) {
  const std::string_view texts[] = {
      "a = [1, { b = 2, b = 3 }, [4, \"x\"], 99999999999999999999, 1979-13-01, \"\\q\", { \"\" = 5 }]\n",
      "a = [\n  1, # comment \x01\n  {},\n  # \x02\n  2,\n]\n[[a]]\n",
      "a = [1, 2]\na = [3]\n[b]\nc = [[1], [{ d = 1 }], 2]\n[b.c]\n",
      "a = { b = { c = 1 } }\na.d = 2\n[a.b]\ne = { f = 1, f = 2, g.h = 3, g = 4 }\ne.i = 5\n",
      // Nested arrays that keep nothing, with errors inside and, in one, a
      // directive comment that the document then counts as shown.
      "a = [[1, 99999999999999999999], [[\"\\q\"]], [], [ # varno: lint.rules.x.disabled = true\n 2]]\n"
      "b = { c = [[1]], c = 2 }\n",
      // Arrays of literals alone, whose literals are the only things to check,
      // beside ones with a comment, a key-value or an inline table inside, and
      // one nested deeper than the literal check looks.
      "a = [[1, 99999999999999999999], [\"\\q\", 1979-13-01], 0x_1, [[]],\r\n  2 ,\n]\n"
      "b = [1, [07:32:00, 1.5e9999], [2 # c\n, 99999999999999999999], [{ x = 1 }, 0b2]]\n"
      "c = [[[[[[[[[[[[[[[[[[[[1, 99999999999999999999]]]]]]]]]]]]]]]]]], \"\\q\"]\n",
  };
  for (const std::string_view text : texts) {
    const auto whole = build(text, TomlVersion::V1_0_0);
    const auto checked = build(text, TomlVersion::V1_0_0, TreeUse::ErrorsAndKeys);
    EXPECT_FALSE(whole.tree.errors.empty()) << text;
    EXPECT_EQ(checked.tree.errors, whole.tree.errors) << text;
    EXPECT_EQ(checked.tree.holds_directives_or_empty_keys, whole.tree.holds_directives_or_empty_keys) << text;
  }

  const auto checked = build(texts[0], TomlVersion::V1_0_0, TreeUse::ErrorsAndKeys);
  const auto& a = checked.tree.root->find("a")->as_array();
  ASSERT_EQ(a.values.size(), 1u);
  EXPECT_EQ(a.values[0].as_table().entries[0].key.text, "");

  const auto before = build("b = { c = 1 }\nd = [{ e = 1 }, [{}]]\n", TomlVersion::V1_0_0, TreeUse::ErrorsAndKeys);
  EXPECT_TRUE(before.tree.root->find("b")->as_table().entries.empty());
  EXPECT_TRUE(before.tree.root->find("d")->as_array().values.empty());
  EXPECT_FALSE(before.tree.holds_directives_or_empty_keys);

  const auto after = build("'' = 0\nc = [[1, {}], [[], [{ d = 1 }]], [[[]]], 2]\n", TomlVersion::V1_0_0,
                           TreeUse::ErrorsAndKeys);
  const auto& c = after.tree.root->find("c")->as_array();
  ASSERT_EQ(c.values.size(), 1u);
  ASSERT_EQ(c.values[0].as_array().values.size(), 1u);
  EXPECT_EQ(c.values[0].as_array().values[0].as_array().values[0].as_table().entries[0].key.text, "d");
}

// In a tree built for its errors and keys, the elements of an array of
// tables that a later element closed, without directive lists, are one shared
// empty table, those with entries too until the document shows a directive
// list; elements with directives and the last element, which later headers
// still reach, keep their own. The errors stay those of the whole tree.
TEST(IntoDocumentTree, TreeForErrorsAndKeysSharesClosedEmptyArrayOfTablesElements) {
  const std::string_view text =
      "[[a]]\n[[a]]\nk = 1\n[[a]]\n[a.b]\n[[a]]\n# varno: x\n\n[[a]]\n[[a]]\n[[a]]\n[a.c]\n[[p.q]]\n[[p.q]]\n[[p.q]]\n"
      "[a]\n";
  const auto whole = build(text, TomlVersion::V1_0_0);
  const auto checked = build(text, TomlVersion::V1_0_0, TreeUse::ErrorsAndKeys);
  ASSERT_FALSE(whole.tree.errors.empty());
  EXPECT_EQ(checked.tree.errors, whole.tree.errors);

  const auto elements = [](const DocumentTreeTable& table, std::string_view key) {
    std::vector<const DocumentTreeTable*> out;
    for (const DocumentTreeValue& value : table.find(key)->as_array().values) out.push_back(&value.as_table());
    return out;
  };
  const auto a = elements(*checked.tree.root, "a");
  ASSERT_EQ(a.size(), 7u);
  const DocumentTreeTable* shared = a[0];
  EXPECT_TRUE(shared->entries.empty());
  // Before the directive comment, what a closed element holds goes too.
  EXPECT_EQ(a[1], shared);
  EXPECT_EQ(a[2]->entries[0].key.text, "b");
  EXPECT_NE(a[3], shared);
  EXPECT_EQ(contents(a[3]->inner_comment_directives()), std::vector<std::string>{" x"});
  EXPECT_EQ(a[4], shared);
  EXPECT_EQ(a[5], shared);
  EXPECT_NE(a[6], shared);
  EXPECT_EQ(a[6]->entries[0].key.text, "c");
  const auto q = elements(table_at(*checked.tree.root, "p"), "q");
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0], shared);
  EXPECT_EQ(q[1], shared);
  EXPECT_NE(q[2], shared);

  const auto values = elements(*whole.tree.root, "a");
  EXPECT_NE(values[0], values[5]);
  EXPECT_EQ(values[0]->range, span_of(text, "[[a]]"));
}

// One text's trees for the validator, for the editor and for lint.
struct EveryUse {
  testing::Built whole;
  testing::Built for_editor;
  testing::Built for_lint;
};

EveryUse build_for_every_use(std::string_view text) {
  return {build(text, TomlVersion::V1_0_0), build(text, TomlVersion::V1_0_0, TreeUse::ErrorsAndKeys),
          build(text, TomlVersion::V1_0_0, TreeUse::ErrorsAndEmptyKeys)};
}

TEST(IntoDocumentTree, TreeForErrorsAndEmptyKeysLetsGoOfClosedArrayOfTablesElements) {
  // Elements 0 and 1 close before any empty key is met. A header's table is
  // built before it closes the element before it, so the empty key of
  // element 3 keeps element 2 whole, and every element after it.
  const std::string_view text =
      "[[a]]\nk = 1\n[a.k]\n[a.b]\nc = [1, { d = 2 }]\n[[a.b.e]]\n[[a.b.e]]\n[[a]]\nx = 1\n[[a]]\nw = 1\n"
      "[[a]]\n\"\" = 1\n[[a]]\ny = 2\n[[a]]\nz = 3\n[a]\n";
  const auto [whole, for_editor, for_lint] = build_for_every_use(text);
  ASSERT_EQ(whole.tree.errors.size(), 2u);
  EXPECT_EQ(for_lint.tree.errors, whole.tree.errors);
  EXPECT_EQ(for_editor.tree.errors, whole.tree.errors);
  EXPECT_TRUE(for_lint.tree.holds_directives_or_empty_keys);

  const auto elements = [](const DocumentTreeTable& root) {
    std::vector<const DocumentTreeTable*> out;
    for (const DocumentTreeValue& value : root.find("a")->as_array().values) out.push_back(&value.as_table());
    return out;
  };
  const auto a = elements(*for_lint.tree.root);
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0], a[1]);
  EXPECT_TRUE(a[0]->entries.empty());
  EXPECT_EQ(a[2]->entries[0].key.text, "w");
  EXPECT_EQ(a[3]->entries[0].key.text, "");
  EXPECT_EQ(a[4]->entries[0].key.text, "y");
  EXPECT_EQ(a[5]->entries[0].key.text, "z");
  // The format reads no more of its tree than the errors: it lets go of the
  // same elements.
  const auto kept = elements(*for_editor.tree.root);
  ASSERT_EQ(kept.size(), 6u);
  EXPECT_EQ(kept[0], kept[1]);
  EXPECT_TRUE(kept[0]->entries.empty());
  EXPECT_EQ(kept[2]->entries[0].key.text, "w");
}

TEST(IntoDocumentTree, TreeForErrorsAndEmptyKeysLetsGoOfRootTablesNoLaterHeaderReaches) {
  // Only once 1024 headers have added keys to the root is it known which
  // root entries no later header reaches. Of the headers after those, a is
  // reached again by its second header, b holds a table and e is a parent
  // table (which keeps its record, of its own kind), and from the empty key
  // of h on everything stays whole.
  std::string text;
  for (int i = 0; i < 1024; ++i) text += "[k" + std::to_string(i) + "]\n";
  text +=
      "[a]\nx = 1\n[b]\ny = 2\n[p]\nq = [1, { r = 2 }]\n[b.c]\n[a]\n[a.x]\n[e.f]\ng = 1\n[s]\n[h]\n\"\" = 1\n[i]\nj = 1\n";
  const auto [whole, for_editor, for_lint] = build_for_every_use(text);
  ASSERT_EQ(whole.tree.errors.size(), 2u);
  EXPECT_EQ(for_lint.tree.errors, whole.tree.errors);
  EXPECT_EQ(for_editor.tree.errors, whole.tree.errors);
  EXPECT_TRUE(for_lint.tree.holds_directives_or_empty_keys);

  // The format's tree, read for its errors alone, lets go of the same.
  for (const testing::Built* built : {&for_lint, &for_editor}) {
    const DocumentTreeTable& root = *built->tree.root;
    std::vector<std::string_view> keys;
    for (const auto& entry : root.entries) keys.push_back(entry.key.text);
    ASSERT_EQ(keys.size(), 1024u + 7u);
    EXPECT_EQ(std::vector<std::string_view>(keys.begin() + 1024, keys.end()),
              (std::vector<std::string_view>{"a", "b", "p", "e", "s", "h", "i"}));
    // The tables of the last k, a, b, p and s, closed before the empty key,
    // share one record; those of the headers before the count was reached
    // keep theirs.
    EXPECT_TRUE(table_at(root, "a").entries.empty());
    for (const std::string_view key : {"k1023", "b", "p", "s"}) EXPECT_EQ(&table_at(root, "a"), &table_at(root, key));
    EXPECT_NE(&table_at(root, "k0"), &table_at(root, "k1"));
    EXPECT_TRUE(table_at(root, "e").entries.empty());
    EXPECT_NE(&table_at(root, "e"), &table_at(root, "a"));
    EXPECT_EQ(table_at(root, "h").entries[0].key.text, "");
    EXPECT_EQ(table_at(root, "i").entries[0].key.text, "j");
  }
}

// Everything a reader of a value sees: kinds, ranges, key ranges, directive
// contents and scalars, as one text.
void dump_value(const DocumentTreeValue& value, std::string& out) {
  const auto lists = [&](const DirectiveList& a, const DirectiveList& b, const DirectiveList& c) {
    for (const DirectiveList* list : {&a, &b, &c}) {
      for (const std::string& content : contents(*list)) out += content + ";";
      out += "|";
    }
  };
  const auto spans = [&](Span range, Span symbol_range) {
    out += fmt::format("@{}-{}/{}-{}", range.start, range.end, symbol_range.start, symbol_range.end);
  };
  if (value.is_table()) {
    const DocumentTreeTable& table = value.as_table();
    out += std::string(document::table_kind_name(table.kind));
    spans(table.range, table.symbol_range);
    lists(table.comment_directives(), table.inner_comment_directives(), table.dangling_comment_directives());
    out += "{";
    for (const auto& entry : table.entries) {
      out += std::string(entry.key.text.view());
      spans(entry.key.range, entry.key.range);
      for (const std::string& content : contents(entry.key.comment_directives)) out += content + ";";
      out += "=";
      dump_value(entry.value, out);
      out += ",";
    }
    out += "}";
  } else if (value.is_array()) {
    const document::DocumentTreeArray& array = value.as_array();
    out += std::string(document::array_kind_name(array.kind));
    spans(array.range, array.symbol_range);
    lists(array.comment_directives(), array.inner_comment_directives(), array.dangling_comment_directives());
    out += "[";
    for (const DocumentTreeValue& element : array.values) {
      dump_value(element, out);
      out += ",";
    }
    out += "]";
  } else {
    out += document::format_document_value(value);
    spans(value.range(), value.symbol_range());
    for (const std::string& content : contents(*value.comment_directives())) out += content + ";";
  }
}

// The document's tree and errors must be those of merging, into a fresh
// root, each root key-value's partial tree and then each header's.
void expect_tree_of_partial_merges(std::string_view text) {
  const auto built = build(text, TomlVersion::V1_0_0);
  const parser::SyntaxTape& tape = built.parsed->tape;
  const ast::Root root_node(*built.parsed);
  const BuildContext context{tape, *built.pool, TomlVersion::V1_0_0, *built.tree.arena};
  DocumentTreeTable root;
  root.kind = TableKind::Root;
  root.range = root.symbol_range = root_node.span();
  Errors errors;
  const auto merge = [&](DocumentTreeTable partial) {
    for (auto& error : document::merge_table(*built.tree.arena, root, std::move(partial))) errors.push_back(error);
  };
  for (const std::uint32_t child : root_node.children()) {
    if (const auto group = ast::cast<ast::KeyValueGroup>(tape, child)) {
      for (const ast::KeyValue key_value : group->key_values()) {
        merge(key_value_into_document_tree(context, key_value, errors));
      }
    }
  }
  for (const std::uint32_t child : root_node.children()) {
    if (const auto header = ast::cast<ast::Table>(tape, child)) {
      merge(table_into_document_tree(context, *header, errors));
    } else if (const auto array = ast::cast<ast::ArrayOfTable>(tape, child)) {
      merge(array_of_table_into_document_tree(context, *array, errors));
    }
  }
  std::string expected;
  std::string got;
  dump_value(DocumentTreeValue(&root), expected);
  dump_value(DocumentTreeValue(built.tree.root.get()), got);
  EXPECT_EQ(got, expected) << text;
  EXPECT_TRUE(built.tree.errors == errors) << text;
}

// Headers go into the root directly; the tree and the errors must be those
// of merging each header's partial tree into the root, key-values first.
// A value that stays out of the tree (a duplicate key's, a header's table
// that conflicts) and, in a tree read for its errors and keys, the tables
// inside an inline table hand their records back; the values made after them
// in those records read as written, and the errors stay the same.
TEST(IntoDocumentTree, RecordsOfValuesLeftOutHoldLaterValues) {
  const std::string_view text =
      "a = 1\n"
      "a = { b = [{ c = 1 }, [2]], d.e = { f = 3 } }\n"
      "g = { h = { i = { j = 4 } }, k = [{ l = 5 }] }\n"
      "m = [{ n = 6 }, { o = [7] }]\n"
      "[[p]]\n"
      "q = 8\n"
      "[p]\n"
      "r = { s = [{ t = 9 }] }\n"
      "[u]\n"
      "v = { w = [10, { x = 11 }] }\n";
  const auto whole = build(text, TomlVersion::V1_0_0);
  ASSERT_EQ(whole.error_codes().size(), 2u);
  const DocumentTreeTable& root = *whole.tree.root;
  EXPECT_EQ(root.find("a")->as_integer().value, 1);
  const DocumentTreeTable& g = table_at(root, "g");
  EXPECT_EQ(table_at(table_at(g, "h"), "i").find("j")->as_integer().value, 4);
  EXPECT_EQ(g.find("k")->as_array().values[0].as_table().find("l")->as_integer().value, 5);
  const auto& m = root.find("m")->as_array().values;
  EXPECT_EQ(m[0].as_table().find("n")->as_integer().value, 6);
  EXPECT_EQ(m[1].as_table().find("o")->as_array().values[0].as_integer().value, 7);
  const auto& p = root.find("p")->as_array().values;
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].as_table().find("q")->as_integer().value, 8);
  EXPECT_EQ(p[0].as_table().find("r"), nullptr);
  const auto& w = table_at(table_at(root, "u"), "v").find("w")->as_array().values;
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].as_integer().value, 10);
  EXPECT_EQ(w[1].as_table().find("x")->as_integer().value, 11);

  for (const TreeUse use : {TreeUse::ErrorsAndKeys, TreeUse::ErrorsAndEmptyKeys}) {
    const auto checked = build(text, TomlVersion::V1_0_0, use);
    EXPECT_EQ(checked.tree.errors, whole.tree.errors);
    const DocumentTreeTable& checked_root = *checked.tree.root;
    std::vector<std::string_view> keys;
    for (const auto& entry : checked_root.entries) keys.push_back(entry.key.text);
    EXPECT_EQ(keys, (std::vector<std::string_view>{"a", "g", "m", "p", "u"}));
    EXPECT_EQ(table_at(checked_root, "u").entries[0].key.text, "v");
    EXPECT_EQ(checked_root.find("p")->as_array().values[0].as_table().entries[0].key.text, "q");
  }
}

TEST(IntoDocumentTree, HeadersMergeIntoTheRootAsTheirPartialTrees) {
  const std::string_view cases[] = {
      "[a]\nx = 1\n[a.b]\ny = 2\n[a.b.c]\n[a] # varno: again\n",
      "[a.b.c] # varno: c\nz = 1\n[a] # varno: a\n[a.b]\nw = 2\n[a.b.c]\n",
      "[[a]]\n[a.b]\n[[a]] # varno: second\n[a.b.c]\nz = 1\n[a.b]\n",
      "[[a.b]]\n[a]\nx = 1\n[[a.b]]\n[a.b.c]\n[[a.b.c.d]]\n[[a.b.c.d]]\n",
      "a.b = 1\n[a.c]\n[a]\n",
      "a.b.c = 1\n[a.b.d]\n[a.b]\n",
      "a = { b = 1 }\n[a.c]\n[a]\n",
      "a = [1]\n[[a]]\n[a.b]\n",
      "a = [{ b = 1 }]\n[a.c]\n[[a]]\n",
      "[a]\nb = 1\n[a.b.c]\n[a.b]\n",
      "[a]\nb.c = 1\n[a.b.d]\n[a.b]\n",
      "[[a]]\nb = [1]\n[a.b.c]\n[[a.b]]\n",
      "[x.y.z]\n[x.y]\n[x]\n[x.y.z.w]\n[[x.y.v]]\n[x.y.v.u]\n",
      // Later headers of an array of tables appended to it directly.
      "[[a]] # varno: first\nx = 1\n[[a]] # varno: second\n\n[[a]]\ny = 2\n",
      "x.y = 1\n[[x.z]]\n[[x.z]] # varno: d\n",
      "a = [{ b = 1 }]\n[[a]]\n[[a]]\n",
      "a = { b = [] }\n[[a.b]]\n[[a.b]]\n",
      "[[a.b]]\n[[a]]\n[[a.b]]\n[a]\n[[a.b]]\n",
  };
  for (const std::string_view text : cases) expect_tree_of_partial_merges(text);
}

// Key-values go into their table directly, entering the dotted-key tables
// already there; the tree and the errors must be those of merging each
// key-value's partial tree: into the root, and into an inline table being
// built (of kind Table until it is done).
TEST(IntoDocumentTree, KeyValuesMergeAsTheirPartialTrees) {
  const std::string_view root_cases[] = {
      "a.b = 1\na.c = 2\na.d.e = 3\na.d.f = 4\na.d = 5\n",
      "a.b.c = 1\na.b.c = 2\na.b.c.d = 3\na.b = 4\n",
      "a = { b = 1 }\na.c = 2\na.b.d = 3\n",
      "a.b = { c = 1 }\na.b.d = 2\na.b.c = 3\na.e = [1]\na.e.f = 1\n",
      "a.b = 1\na.b.c = 2\n\"a\".'b' = 3\na.\"b\".c.d = 4\n",
      "x.y.z = 1 # varno: z\n# varno: w\nx.y.w = 2\nx.v = { u = 1 }\nx.v.t = 2\n",
      "a.b.c.d = 1\na.b.c.e = 2\na.b.f = 3\na.g = 4\na.b.c.d.h = 5\n",
  };
  for (const std::string_view text : root_cases) expect_tree_of_partial_merges(text);

  // One inline table under `t`, without comments.
  const std::string_view inline_cases[] = {
      "t = { a.b = 1, a.c = 2, a.d.e = 3, a.d.f = 4, a.d = 5 }\n",
      "t = { a = 1, a = 2, b.c = 1, b = { d = 1 }, b.c.d = 2 }\n",
      "t = { a = { b = 1 }, a.c = 2, x.y.z = 1, x.y = 2, x.w = [] }\n",
      "t = { \"a\" = 1, a.b = 2, 'c'.d = 3, c.\"d\" = 4, c.e = 5 }\n",
  };
  for (const std::string_view text : inline_cases) {
    const auto built = build(text, TomlVersion::V1_1_0);
    const parser::SyntaxTape& tape = built.parsed->tape;
    const BuildContext context{tape, *built.pool, TomlVersion::V1_1_0, *built.tree.arena};
    const DocumentTreeValue* got = built.tree.root->find("t");
    ASSERT_TRUE(got != nullptr && got->is_table()) << text;
    DocumentTreeTable expected;
    expected.kind = TableKind::Table;
    expected.range = got->as_table().range;
    expected.symbol_range = got->as_table().symbol_range;
    Errors errors;
    for (std::uint32_t node = 0; node < tape.size(); ++node) {
      if (tape.is_token(node) || tape.kind(node) != SyntaxKind::INLINE_TABLE) continue;
      for (const std::uint32_t group : tape.children(node)) {
        if (tape.kind(group) != SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP) continue;
        for (const std::uint32_t child : tape.children(group)) {
          const auto key_value = ast::cast<ast::KeyValue>(tape, child);
          if (!key_value) continue;
          DocumentTreeTable partial = key_value_into_document_tree(context, *key_value, errors);
          for (auto& error : document::merge_table(*built.tree.arena, expected, std::move(partial))) {
            errors.push_back(error);
          }
        }
      }
      break;
    }
    expected.kind = got->as_table().kind;
    std::string expected_dump;
    std::string got_dump;
    dump_value(DocumentTreeValue(&expected), expected_dump);
    dump_value(*got, got_dump);
    EXPECT_EQ(got_dump, expected_dump) << text;
    EXPECT_TRUE(built.tree.errors == errors) << text;
    EXPECT_FALSE(errors.empty()) << text;
  }
}

}  // namespace
}  // namespace varno::document_tree
