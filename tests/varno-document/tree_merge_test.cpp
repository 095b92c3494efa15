// The merge rules on partial trees shaped as the builder makes them. The whole
// road from TOML text is covered by the document-tree corpus; these cases pin
// the rules themselves: which kind may receive which, what survives, and the
// ranges the errors carry.

#include "varno-document/tree_merge.hpp"

#include <gtest/gtest.h>

#include "platform/internal_error.hpp"
#include "tree_builders.hpp"

namespace varno::document {
namespace {

using namespace testing;

// Reduces errors to their kinds in the order they were reported, so a test can compare a whole
// list at once, and an unexpected extra error fails the comparison too.
std::vector<DocumentTreeErrorKind> kinds(const std::vector<DocumentTreeError>& errors) {
  std::vector<DocumentTreeErrorKind> out;
  for (const auto& error : errors) out.push_back(error.kind);
  return out;
}

// Merges each partial tree into a fresh root in turn, collecting all errors.
std::vector<DocumentTreeError> merge_all(DocumentTreeTable& into, std::vector<DocumentTreeTable> parts) {
  // The order of the parts stands for the order in the document, which decides which definition
  // counts as the first. The parts are spent afterwards, because each merge takes its tree over.
  std::vector<DocumentTreeError> errors;
  for (auto& part : parts) {
    auto more = merge_table(arena(), into, std::move(part));
    errors.insert(errors.end(), more.begin(), more.end());
  }
  return errors;
}

// Lists the direct keys in entry order, without those of nested tables. The results are views, so
// they must not outlive the text of the keys.
std::vector<std::string_view> keys_of(const DocumentTreeTable& table) {
  std::vector<std::string_view> out;
  for (const auto& entry : table.entries) out.push_back(entry.key.text);
  return out;
}

TEST(MergeTable, TableDefinedTwiceConflictsAtTheSecondHeader) {
  DocumentTreeTable tree = root();
  std::vector<DocumentTreeTable> parts;
  parts.push_back(header({"a"}, {key_value({"x"}, integer(1, {4, 5}), {0, 5})}, {0, 5}));
  parts.push_back(header({"a"}, {key_value({"y"}, integer(2, {10, 11}), {6, 11})}, {6, 11}));
  // Both headers define a as a full table. The single error carries the earlier range {0, 5} as
  // its first and the later {6, 11} as its own, and the second body is dropped whole, so y never
  // reaches the tree.
  const auto errors = merge_all(tree, std::move(parts));
  ASSERT_EQ(kinds(errors), std::vector{DocumentTreeErrorKind::ConflictTable});
  EXPECT_EQ(errors[0].first_range, (text::Span{0, 5}));
  EXPECT_EQ(errors[0].range, (text::Span{6, 11}));
  const DocumentTreeTable& a = tree.find("a")->as_table();
  EXPECT_EQ(keys_of(a), std::vector<std::string_view>{"x"});
}

TEST(MergeTable, ImplicitTableTakesKindAndListsOfItsHeader) {
  DocumentTreeTable tree = root();
  // Built ahead of the others so that directives can be put on its table a before the merge takes
  // it over.
  DocumentTreeTable later = header({"a"}, {});
  later.find("a")->as_table().set_comment_directives(arena(), directives({CommentDirectiveText{" lint.rules = {}", {}, {}}}));
  std::vector<DocumentTreeTable> parts;
  // This header only implies a, as the parent of b. The later [a] may therefore still define it:
  // the table keeps its entry b and takes over the kind and the comment directives.
  parts.push_back(header({"a", "b"}, {}));
  parts.push_back(std::move(later));
  EXPECT_TRUE(merge_all(tree, std::move(parts)).empty());
  const DocumentTreeTable& a = tree.find("a")->as_table();
  EXPECT_EQ(a.kind, TableKind::Table);
  ASSERT_TRUE(a.comment_directives().has_value());
  EXPECT_EQ(a.comment_directives()->front().content, " lint.rules = {}");
  EXPECT_EQ(keys_of(a), std::vector<std::string_view>{"b"});
}

// Each case merges its parts into a root in order and names the errors met.
struct MergeCase {
  // The document in short form, with a slash between the parts. It is used only to name the case
  // when a check fails.
  const char* document;
  // A function and not a stored list, since merging consumes the parts; they are made when the
  // case runs.
  std::vector<DocumentTreeTable> (*parts)();
  std::vector<DocumentTreeErrorKind> errors;
};

TEST(MergeTable, DefinitionRules) {
  using enum DocumentTreeErrorKind;
  const std::vector<MergeCase> cases = {
      {"a.b = 1 / [a]",
       [] {
         // The dotted key has already defined a, so the header counts as a second definition and
         // not as the completion of an implied table.
         std::vector<DocumentTreeTable> p;
         p.push_back(key_value({"a", "b"}, integer(1)));
         p.push_back(header({"a"}, {}));
         return p;
       },
       {ConflictTable}},
      {"a = {x = 1} / a.y = 2",
       [] {
         // An inline table is complete once written, so the dotted key may not add y to it,
         // although the names x and y do not clash.
         std::vector<DocumentTreeTable> p;
         p.push_back(key_value({"a"}, inline_table({{"x", integer(1)}})));
         p.push_back(key_value({"a", "y"}, integer(2)));
         return p;
       },
       {ConflictTable}},
      {"a.b = 1 / a.c = 2",
       [] {
         // Dotted keys may go on filling a table that other dotted keys made, as long as the last
         // key is new.
         std::vector<DocumentTreeTable> p;
         p.push_back(key_value({"a", "b"}, integer(1)));
         p.push_back(key_value({"a", "c"}, integer(2)));
         return p;
       },
       {}},
      {"a = [1] / [[a]]",
       [] {
         // Met under a key of a table, the two kinds of array are reported as a duplicate key.
         // Calling merge_array on them directly gives ConflictArray, as
         // MergeArray.KindsThatMayJoin shows.
         std::vector<DocumentTreeTable> p;
         p.push_back(key_value({"a"}, static_array({integer(1)})));
         p.push_back(array_header({"a"}, {}));
         return p;
       },
       {DuplicateKey}},
      {"a.b = {x = 1} / a.b = {y = 2}",
       [] {
         // The shared parent a joins without an error, so the clash is reported once, for the two
         // inline tables under b.
         std::vector<DocumentTreeTable> p;
         p.push_back(key_value({"a", "b"}, inline_table({{"x", integer(1)}})));
         p.push_back(key_value({"a", "b"}, inline_table({{"y", integer(2)}})));
         return p;
       },
       {ConflictTable}},
      {"a = 1 / a = 2",
       [] {
         // Neither value is a table or an array, so there is nothing to join and the key itself is
         // the error.
         std::vector<DocumentTreeTable> p;
         p.push_back(key_value({"a"}, integer(1)));
         p.push_back(key_value({"a"}, integer(2)));
         return p;
       },
       {DuplicateKey}},
      // Dotted keys may not reach into a table that a header defined.
      {"[a.b] / [a] b.c = 1",
       [] {
         // Here a is only implied by the first header, so [a] itself is allowed. The error comes
         // from its body, whose dotted key enters b.
         std::vector<DocumentTreeTable> p;
         p.push_back(header({"a", "b"}, {}));
         p.push_back(header({"a"}, {key_value({"b", "c"}, integer(1))}));
         return p;
       },
       {ConflictTable}},
      // A header may define a sub-table of a table made by dotted keys.
      {"a.b = 1 / [a.c]",
       [] {
         // The new table c lies beside b. The header does not define a again, which is what
         // separates this case from the first one.
         std::vector<DocumentTreeTable> p;
         p.push_back(key_value({"a", "b"}, integer(1)));
         p.push_back(header({"a", "c"}, {}));
         return p;
       },
       {}},
      // An inline table cannot define a table a header already made.
      {"[x.a.b] / [x] a = {}",
       [] {
         // The table a is only implied by the first header, yet that is enough to bar an inline
         // table, even an empty one.
         std::vector<DocumentTreeTable> p;
         p.push_back(header({"x", "a", "b"}, {}));
         p.push_back(header({"x"}, {key_value({"a"}, inline_table({}))}));
         return p;
       },
       {ConflictTable}},
      {"[[a]] / [[a]] / [a.b]",
       [] {
         // The trailing {0} marks key position 0, a, as the name of an array of tables, so b is
         // placed in the array's last element and not in a table called a.
         std::vector<DocumentTreeTable> p;
         p.push_back(array_header({"a"}, {}));
         p.push_back(array_header({"a"}, {}));
         p.push_back(header({"a", "b"}, {}, {}, {0}));
         return p;
       },
       {}},
      {"[[a]] [a.b] / [a.b]",
       [] {
         // No new [[a]] stands between the two headers, so both reach the same last element and b
         // is defined twice there. A new element in between would start without a b.
         std::vector<DocumentTreeTable> p;
         p.push_back(array_header({"a"}, {}));
         p.push_back(header({"a", "b"}, {}, {}, {0}));
         p.push_back(header({"a", "b"}, {}, {}, {0}));
         return p;
       },
       {ConflictTable}},
  };
  for (const MergeCase& c : cases) {
    // A fresh root for each case keeps definitions from one document out of the next.
    DocumentTreeTable tree = root();
    EXPECT_EQ(kinds(merge_all(tree, c.parts())), c.errors) << c.document;
  }
}

TEST(MergeTable, FirstDefinitionSurvivesAndOrderIsFirstInsertion) {
  DocumentTreeTable tree = root();
  std::vector<DocumentTreeTable> parts;
  parts.push_back(header({"b"}, {}));
  parts.push_back(header({"a"}, {}));
  // Adds c inside the existing b. A key keeps the place of its first insertion, so b stays ahead
  // of a.
  parts.push_back(header({"b", "c"}, {}));
  EXPECT_TRUE(merge_all(tree, std::move(parts)).empty());
  EXPECT_EQ(keys_of(tree), (std::vector<std::string_view>{"b", "a"}));
  EXPECT_EQ(keys_of(tree.find("b")->as_table()), std::vector<std::string_view>{"c"});

  // a.b.c = 1 then [a]: the conflict leaves the entries and gives a its kind.
  DocumentTreeTable second = root();
  std::vector<DocumentTreeTable> more;
  more.push_back(key_value({"a", "b", "c"}, integer(1)));
  more.push_back(header({"a"}, {key_value({"z"}, integer(2))}));
  EXPECT_EQ(kinds(merge_all(second, std::move(more))), std::vector{DocumentTreeErrorKind::ConflictTable});
  const DocumentTreeTable& a = second.find("a")->as_table();
  EXPECT_EQ(a.kind, TableKind::Table);
  // The body of the conflicting header is not merged, so z is missing although its key was free.
  EXPECT_EQ(keys_of(a), std::vector<std::string_view>{"b"});
}

// A duplicate key's value goes back to the arena of the merge; one of
// another arena (a directive's tree merged into the first) stays with it, and
// the receiving arena never gives its records out.
TEST(MergeTable, DuplicateValuesGoBackOnlyToTheirOwnArena) {
  for (const bool same_arena : {true, false}) {
    SCOPED_TRACE(same_arena);
    TreeArena own;
    TreeArena other;
    // One name for the arena that holds the incoming tree, so that the steps below serve both
    // rounds: the same arena as the receiver's, then a different one.
    TreeArena& theirs = same_arena ? own : other;
    DocumentTreeTable receiving;
    receiving.kind = TableKind::Root;
    ASSERT_TRUE(receiving.insert(own, key("a"), integer(1)).empty());

    // The incoming tree is a = { b = [2] } and c = 3. The array lies two levels below the
    // duplicate key, so its record comes back only if the release goes through the whole dropped
    // value.
    DocumentTreeArray elements;
    elements.values.push_back(theirs, integer(2));
    DocumentTreeValue array(theirs, std::move(elements));
    DocumentTreeTable holder;
    holder.kind = TableKind::InlineTable;
    ASSERT_TRUE(holder.insert(theirs, key("b"), array).empty());
    DocumentTreeTable incoming;
    incoming.kind = TableKind::Root;
    ASSERT_TRUE(incoming.insert(theirs, key("a"), DocumentTreeValue(theirs, std::move(holder))).empty());
    ASSERT_TRUE(incoming.insert(theirs, key("c"), integer(3)).empty());
    // Inserting the value shares its record, so this is the address of the array inside the
    // incoming tree. After the merge it is used only for comparison and must not be read, as the
    // record may have been given back.
    const DocumentTreeArray* const dropped = &array.as_array();

    EXPECT_EQ(kinds(merge_table(own, receiving, std::move(incoming))), std::vector{DocumentTreeErrorKind::DuplicateKey});
    // The duplicate a does not stop the merge: c, which comes after it, is still taken in, and the
    // receiver's own a keeps its 1.
    EXPECT_EQ(keys_of(receiving), (std::vector<std::string_view>{"a", "c"}));
    EXPECT_EQ(receiving.find("a")->as_integer().value, 1);
    bool reused = false;
    // A record given back is handed out again by one of the next requests of the same type, so a
    // few tries find it. Once found, the || stops asking for more. With two arenas the address
    // must not turn up.
    for (int i = 0; i < 4; ++i) reused = reused || own.make<DocumentTreeArray>() == dropped;
    EXPECT_EQ(reused, same_arena);
  }
}

TEST(MergeTable, ArrayOfTablesHeadersAppendAndSubTablesLandInTheLastElement) {
  DocumentTreeTable tree = root();
  std::vector<DocumentTreeTable> parts;
  parts.push_back(array_header({"a"}, {key_value({"n"}, integer(1))}, {0, 10}));
  parts.push_back(array_header({"a"}, {key_value({"n"}, integer(2))}, {20, 30}));
  // The header [a.b] with a marked as an array. Only the second element exists as the last one by
  // now, so b joins n there and the first element stays without it.
  parts.push_back(header({"a", "b"}, {key_value({"m"}, integer(3))}, {40, 50}, {0}));
  EXPECT_TRUE(merge_all(tree, std::move(parts)).empty());
  const DocumentTreeArray& a = tree.find("a")->as_array();
  EXPECT_EQ(a.kind, ArrayKind::ArrayOfTable);
  ASSERT_EQ(a.values.size(), 2u);
  EXPECT_EQ(a.range, (text::Span{0, 30}));  // widened by the pushed element, not by the sub-table
  EXPECT_EQ(keys_of(a.values[1].as_table()), (std::vector<std::string_view>{"n", "b"}));
  EXPECT_EQ(a.values[0].as_table().find("b"), nullptr);
}

// The incoming table has no entries but still has a range, so the root grows from {0, 3} over {10,
// 12} to {0, 12}. The root's own kind survives, although the incoming one is KeyValue.
TEST(MergeTable, EmptyTableWidensTheRootOnly) {
  DocumentTreeTable tree = root();
  tree.range = tree.symbol_range = {0, 3};
  DocumentTreeTable empty;
  empty.kind = TableKind::KeyValue;
  empty.range = empty.symbol_range = {10, 12};
  EXPECT_TRUE(merge_table(arena(), tree, std::move(empty)).empty());
  EXPECT_TRUE(tree.entries.empty());
  EXPECT_EQ(tree.range, (text::Span{0, 12}));
  EXPECT_EQ(tree.symbol_range, (text::Span{0, 12}));
  EXPECT_EQ(tree.kind, TableKind::Root);
}

TEST(MergeArray, KindsThatMayJoin) {
  const auto array = [](ArrayKind kind, text::Span range) {
    DocumentTreeArray result;
    result.kind = kind;
    result.range = result.symbol_range = range;
    DocumentTreeTable element;
    // An element under a parent array is itself only a parent, the shape a header such as [a.b]
    // produces when a names an array. The other arrays hold fully defined tables.
    element.kind = kind == ArrayKind::ParentArrayOfTable ? TableKind::ParentTable : TableKind::Table;
    element.range = element.symbol_range = range;
    result.values.push_back(arena(), DocumentTreeValue(arena(), std::move(element)));
    return result;
  };
  DocumentTreeArray value = array(ArrayKind::Array, {0, 3});
  // An array written as a value does not take elements from headers. The error names both ranges,
  // and the rejected element is not added.
  const auto conflict = merge_array(arena(), value, array(ArrayKind::ArrayOfTable, {5, 9}));
  ASSERT_EQ(conflict.size(), 1u);
  EXPECT_EQ(conflict[0].kind, DocumentTreeErrorKind::ConflictArray);
  EXPECT_EQ(conflict[0].first_range, (text::Span{0, 3}));
  EXPECT_EQ(conflict[0].range, (text::Span{5, 9}));
  EXPECT_TRUE(merge_array(arena(), value, array(ArrayKind::Array, {10, 12})).empty());
  // The first element and the one just merged, 1 + 1 = 2; the rejected one is absent. The range
  // covers both, from {0, 3} and {10, 12} to {0, 12}.
  EXPECT_EQ(value.values.size(), 2u);
  EXPECT_EQ(value.range, (text::Span{0, 12}));

  DocumentTreeArray tables = array(ArrayKind::ArrayOfTable, {0, 3});
  // The clash is the same when the array of tables comes first.
  EXPECT_EQ(merge_array(arena(), tables, array(ArrayKind::Array, {5, 9})).size(), 1u);
  // A parent array does not append. Its element is merged into the last table, so the count stays
  // 1 and the range is not widened.
  EXPECT_TRUE(merge_array(arena(), tables, array(ArrayKind::ParentArrayOfTable, {5, 9})).empty());
  EXPECT_EQ(tables.values.size(), 1u);
  EXPECT_EQ(tables.range, (text::Span{0, 3}));

  // A parent array is expected to carry the element to be merged. One without it cannot come from
  // a well-formed part, so the merge throws instead of returning an error for the user.
  DocumentTreeArray broken;
  broken.kind = ArrayKind::ParentArrayOfTable;
  EXPECT_THROW((void)merge_array(arena(), tables, std::move(broken)), platform::InternalError);
}

TEST(TreeHelpers, ParentsAndPushesCarryRangesAndDirectives) {
  DocumentTreeTable child;
  child.range = {3, 9};
  child.symbol_range = {4, 9};
  child.set_comment_directives(arena(), directives({CommentDirectiveText{"x", {1, 2}, {2, 3}}}));
  child.set_inner_comment_directives(arena(), directives({}));
  // The new parent takes the child's ranges and outer comment directives, but the inner ones stay
  // with the child.
  const DocumentTreeTable parent = DocumentTreeTable::new_parent(arena(), child);
  EXPECT_EQ(parent.kind, TableKind::ParentTable);
  EXPECT_EQ(parent.range, child.range);
  EXPECT_EQ(parent.symbol_range, child.symbol_range);
  EXPECT_EQ(parent.comment_directives(), child.comment_directives());
  EXPECT_FALSE(parent.inner_comment_directives().has_value());

  Key with_directive = key("k", {3, 4});
  with_directive.comment_directives = directives({CommentDirectiveText{"y", {0, 1}, {1, 2}}});
  // Repeats the child's ranges and directives in a separate table, because the call below changes
  // its argument in place while the child is still needed for comparison.
  DocumentTreeTable element;
  element.range = child.range;
  element.symbol_range = child.symbol_range;
  element.set_comment_directives(arena(), child.comment_directives());
  // Afterwards element is no longer the table passed in but its new parent, holding an array under
  // k. That array takes its directives from the key and its range {3, 9} from the table, not the
  // key's {3, 4}.
  EXPECT_TRUE(insert_array_of_tables_element(arena(), element, with_directive).empty());
  const DocumentTreeArray& wrapped = element.find("k")->as_array();
  EXPECT_EQ(wrapped.kind, ArrayKind::ParentArrayOfTable);
  EXPECT_EQ(wrapped.comment_directives(), with_directive.comment_directives);
  EXPECT_EQ(wrapped.range, child.range);

  DocumentTreeValue incomplete = TreeIncomplete{{0, 1}};
  // An incomplete value has no place for directives, so the call leaves it unchanged and the
  // accessor returns null.
  append_comment_directives(arena(), incomplete, with_directive.comment_directives);
  EXPECT_EQ(incomplete.comment_directives(), nullptr);
  DocumentTreeValue number = integer(1);
  append_comment_directives(arena(), number, with_directive.comment_directives);
  // A second append adds to the list and does not replace it: one directive from the key and one
  // from the child make 2.
  append_comment_directives(arena(), number, child.comment_directives());
  ASSERT_TRUE(number.comment_directives()->has_value());
  EXPECT_EQ((*number.comment_directives())->size(), 2u);
}

}  // namespace
}  // namespace varno::document
