/*
 * Checks the step functions that walk the children of tables, arrays, inline tables, the root and
 * the groups inside them. Each test parses a short TOML text, picks a node by its kind and
 * position, and runs a step function on a ChildIter until it gives nothing. The describe overloads
 * turn the results into "KIND text" strings, so an expected walk reads as a list. A step moves the
 * iterator it is given, and several tests go on from there with a further call or another step.
 */
#include "varno-ast-syntax/child_iter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "syntax_fixture.hpp"

namespace varno::ast {
namespace {

using testing::ParsedText;
using testing::parse_text;
using Seq = std::vector<std::string>;

// "KIND text" with the text quoted as the tape dumps quote it.
std::string describe(const SyntaxTape& tape, std::uint32_t index) {
  // Quoting shows a line break as a backslash and an n, hence the "\\n" in the expected strings.
  return std::string(lexer::syntax_kind_name(tape.kind(index))) + " " +
         parser::testing::quote(tape.source_text(index));
}
// The overloads from here on must stand before collect. They live in an unnamed namespace, which
// argument-dependent lookup does not search, so the template would not find one declared after it.
std::string describe(const SyntaxElement& element) { return describe(*element.tape, element.index); }
std::string describe(const SyntaxView& view) { return describe(view.tape(), view.index()); }
std::string describe(const BodyGroup& group) {
  return std::visit([](const auto& view) { return describe(view); }, group);
}
std::string describe(const InlineTableGroup& group) {
  return std::visit([](const auto& view) { return describe(view); }, group);
}
std::string describe(const Value& value) { return describe(value_view(value)); }
// The mark " +," tells a pair that has its comma from one that lacks it.
std::string describe(const KeyValueWithComma& pair) {
  return describe(pair.key_value) + (pair.comma ? " +," : "");
}
std::string describe(const ValueWithComma& pair) { return describe(pair.value) + (pair.comma ? " +," : ""); }
std::string describe(const ArrayValueWithComma& pair) {
  const std::string item = std::visit([](const auto& view) { return describe(view); }, pair.item);
  return item + (pair.comma ? " +," : "");
}

// Every item of one step function over an iterator.
template <class Step>
Seq collect(ChildIter iter, Step step) {
  // The iterator was passed by value, so the steps advance this copy and the caller's iterator
  // stays where it was. The loop ends only when the step returns something false.
  Seq items;
  while (const auto item = step(iter)) items.push_back(describe(*item));
  return items;
}

template <class View>
View nth_view(const ParsedText& doc, std::uint32_t nth = 0) {
  // The kind comes from the view type, so the node looked up and the view around it cannot
  // disagree.
  return View(doc.tape(), doc.find(View::kKind, nth));
}

TEST(OpeningComments, CommentAfterTheBraceIsTakenAndTheInsideStartsAfterItsLineBreak) {
  const auto doc = parse_text("a = { # after\n  x = 1 }\n");
  const auto table = nth_view<InlineTable>(doc);
  EXPECT_EQ(describe(*trailing_comment_after(table, SyntaxKind::BRACE_START)), "COMMENT \"# after\"");

  const OpeningComments opening = inline_table_brace_start_comments(table);
  ASSERT_TRUE(opening.comment);
  EXPECT_EQ(describe(*opening.comment), "COMMENT \"# after\"");
  // The walk begins with the two blanks before x, not with a line break: the break that ends the
  // comment's line is passed together with the comment.
  EXPECT_EQ(collect(opening.inside, [](ChildIter& it) { return it.next(); }),
            (Seq{"WHITESPACE \"  \"", "KEY_VALUE_WITH_COMMA_GROUP \"x = 1\"", "WHITESPACE \" \"",
                 "BRACE_END \"}\""}));
}

TEST(OpeningComments, WithoutACommentTheInsideStartsAtTheFirstGroup) {
  const auto doc = parse_text("a = { x = 1 }\nb = [ # c\n  1,\n]\n");
  const auto table = nth_view<InlineTable>(doc);
  EXPECT_FALSE(trailing_comment_after(table, SyntaxKind::BRACE_START));
  // The blank after the brace is passed as well here, whereas the plain element step in the next
  // test reports it after the opening token.
  EXPECT_EQ(collect(inline_table_inner_comments(table), [](ChildIter& it) { return it.next(); }),
            (Seq{"KEY_VALUE_WITH_COMMA_GROUP \"x = 1\"", "WHITESPACE \" \"", "BRACE_END \"}\""}));

  const auto array = nth_view<Array>(doc);
  EXPECT_EQ(describe(*array_bracket_start_comments(array).comment), "COMMENT \"# c\"");
  EXPECT_EQ(collect(array_element_iter(array), array_elements_next),
            (Seq{"WHITESPACE \"  \"", "VALUE_WITH_COMMA_GROUP \"1,\"", "LINE_BREAK \"\\n\"", "BRACKET_END \"]\""}));
  ChildIter iter = array_element_iter(array);
  // The position counts from zero, starting at the iterator's current place. Position 2 takes the
  // third of the four items above, so only the closing bracket is left and asking for position 1
  // then finds nothing.
  EXPECT_EQ(describe(*array_elements_nth(iter, 2)), "LINE_BREAK \"\\n\"");
  EXPECT_FALSE(array_elements_nth(iter, 1));
}

TEST(ElementSteps, OpeningTokenThenEveryChildAfterIt) {
  const auto doc = parse_text("a = [ 1 ]\nb = {x=1}\n");
  EXPECT_EQ(collect(ChildIter(nth_view<Array>(doc)), next_array_element),
            (Seq{"BRACKET_START \"[\"", "WHITESPACE \" \"", "VALUE_WITH_COMMA_GROUP \"1\"", "WHITESPACE \" \"",
                 "BRACKET_END \"]\""}));
  ChildIter iter(nth_view<InlineTable>(doc));
  EXPECT_EQ(describe(*inline_table_entries_nth(iter, 1)), "KEY_VALUE_WITH_COMMA_GROUP \"x=1\"");
  // The call before consumed the brace and the group, so position 0 is now the closing brace, and
  // after it the walk is over.
  EXPECT_EQ(describe(*inline_table_entries_nth(iter, 0)), "BRACE_END \"}\"");
  EXPECT_FALSE(next_inline_table_element(iter));
}

TEST(TableBody, TheHeaderLineCommentIsNotInTheBody) {
  const auto doc = parse_text("# above\n[t] # after t\nx = 1\n\n[[u]] # after u\n");
  // The first line break is the one that ends the header line; the last two end the line of x and
  // form the blank line.
  EXPECT_EQ(collect(ChildIter(nth_view<Table>(doc)), table_body_elements_next),
            (Seq{"LINE_BREAK \"\\n\"", "KEY_VALUE_GROUP \"x = 1\"", "LINE_BREAK \"\\n\"", "LINE_BREAK \"\\n\""}));
  EXPECT_EQ(describe(*trailing_comment_after(nth_view<Table>(doc), SyntaxKind::BRACKET_END)),
            "COMMENT \"# after t\"");
  const auto array_of_table = nth_view<ArrayOfTable>(doc);
  EXPECT_EQ(collect(ChildIter(array_of_table), array_of_table_body_elements_next), (Seq{"LINE_BREAK \"\\n\""}));
  // The closing token of an array of tables has its own kind, so the kind passed must fit the type
  // of header.
  EXPECT_EQ(describe(*trailing_comment_after(array_of_table, SyntaxKind::DOUBLE_BRACKET_END)),
            "COMMENT \"# after u\"");
}

TEST(TableBody, HeadDanglingGroupsThenBodyGroupsOnOneWalk) {
  const auto doc = parse_text("[t]\n# head\n\nx = 1\ny = 2\n\n# middle\n\nz = 3\n");
  const auto table = nth_view<Table>(doc);
  EXPECT_EQ(collect(ChildIter(table), next_table_header_dangling_comment_group),
            (Seq{"DANGLING_COMMENT_GROUP \"# head\""}));
  // The comment group at the head is left out here, and consecutive pairs come as one group.
  EXPECT_EQ(collect(ChildIter(table), next_table_body_group),
            (Seq{"KEY_VALUE_GROUP \"x = 1\\ny = 2\"", "DANGLING_COMMENT_GROUP \"# middle\"",
                 "KEY_VALUE_GROUP \"z = 3\""}));
  // This step passes the head group too but also reports line breaks, down to the one after z = 3.
  const Seq elements = collect(ChildIter(table), next_table_element);
  ASSERT_FALSE(elements.empty());
  EXPECT_EQ(elements.front(), "KEY_VALUE_GROUP \"x = 1\\ny = 2\"");
  EXPECT_EQ(elements.back(), "LINE_BREAK \"\\n\"");

  // The head walk ends for good and leaves the first group to the group step.
  ChildIter iter(table);
  EXPECT_TRUE(next_table_header_dangling_comment_group(iter));
  EXPECT_FALSE(next_table_header_dangling_comment_group(iter));
  EXPECT_FALSE(next_table_header_dangling_comment_group(iter));
  EXPECT_EQ(describe(*next_table_body_group(iter)), "KEY_VALUE_GROUP \"x = 1\\ny = 2\"");
  ChildIter skipping(table);
  // The body groups are x with y, the middle comment, and z. Skipping two leaves z, and the walk
  // is then used up, so even skipping none gives nothing.
  EXPECT_EQ(describe(*skip_then_next(skipping, 2, next_table_body_group)), "KEY_VALUE_GROUP \"z = 3\"");
  EXPECT_FALSE(skip_then_next(skipping, 0, next_table_body_group));

  const auto doc2 = parse_text("[[t]]\n# head\n\nx = 1\n");
  const auto array_of_table = nth_view<ArrayOfTable>(doc2);
  EXPECT_EQ(collect(ChildIter(array_of_table), next_array_of_table_header_dangling_comment_group),
            (Seq{"DANGLING_COMMENT_GROUP \"# head\""}));
  EXPECT_EQ(collect(ChildIter(array_of_table), next_array_of_table_body_group), (Seq{"KEY_VALUE_GROUP \"x = 1\""}));
  EXPECT_EQ(collect(ChildIter(array_of_table), next_array_of_table_element),
            (Seq{"KEY_VALUE_GROUP \"x = 1\"", "LINE_BREAK \"\\n\""}));
}

TEST(RootBody, HeadGroupsAreNotBodyGroups) {
  const auto doc = parse_text("# head\n\na = 1\n\n# middle\n\nb = 2\n[t]\n");
  const Root root(doc.parsed);
  // The same kind of comment group counts as body once a key-value stands before it. The table [t]
  // after b is not reported.
  EXPECT_EQ(collect(ChildIter(root), next_body_group),
            (Seq{"KEY_VALUE_GROUP \"a = 1\"", "DANGLING_COMMENT_GROUP \"# middle\"", "KEY_VALUE_GROUP \"b = 2\""}));
  const auto headers_only = parse_text("# head\n\n[t]\n");
  EXPECT_TRUE(collect(ChildIter(Root(headers_only.parsed)), next_body_group).empty());
}

TEST(InlineTableGroups, GroupsAndKeyValuesAfterTheBrace) {
  const auto doc = parse_text("a = { # c\n  # head\n\n  x = 1, y = 2,\n  # mid\n\n  z = 3\n}\n");
  const auto table = nth_view<InlineTable>(doc);
  EXPECT_EQ(collect(ChildIter(table), inline_table_dangling_comment_groups_next),
            (Seq{"DANGLING_COMMENT_GROUP \"# head\""}));
  // Unlike the body step of a table, this one includes the comment group at the head. Only "# c"
  // is missing, as it belongs to the line of the opening brace.
  EXPECT_EQ(collect(ChildIter(table), next_inline_table_body_group),
            (Seq{"DANGLING_COMMENT_GROUP \"# head\"", "KEY_VALUE_WITH_COMMA_GROUP \"x = 1, y = 2,\"",
                 "DANGLING_COMMENT_GROUP \"# mid\"", "KEY_VALUE_WITH_COMMA_GROUP \"z = 3\""}));
  EXPECT_EQ(collect(ChildIter(table), next_key_value_with_comma_group),
            (Seq{"KEY_VALUE_WITH_COMMA_GROUP \"x = 1, y = 2,\"", "KEY_VALUE_WITH_COMMA_GROUP \"z = 3\""}));
  // This step looks inside the groups: it crosses from the first to the second, passing the
  // comment group between them, and gives three pairs from two groups.
  EXPECT_EQ(collect(inline_table_inner_comments(table), next_key_value_in_groups),
            (Seq{"KEY_VALUE \"x = 1\"", "KEY_VALUE \"y = 2\"", "KEY_VALUE \"z = 3\""}));
}

TEST(ArrayGroups, CommentAndValueGroupsAfterTheBracket) {
  const auto doc = parse_text("a = [ # c\n  # head\n\n  1, 2,\n  # mid\n\n  3\n] # after\n");
  const auto array = nth_view<Array>(doc);
  // No describe overload takes an ArrayGroup, so this walk has its own lambda and loop instead of
  // going through collect.
  const auto describe_group = [](const ArrayGroup& group) {
    return std::visit([](const auto& view) { return describe(view); }, group);
  };
  Seq groups;
  ChildIter iter(array);
  while (const auto group = next_array_body_group(iter)) groups.push_back(describe_group(*group));
  // As with inline tables, the head comment group is part of the body and the comment on the
  // bracket's line is not.
  EXPECT_EQ(groups, (Seq{"DANGLING_COMMENT_GROUP \"# head\"", "VALUE_WITH_COMMA_GROUP \"1, 2,\"",
                         "DANGLING_COMMENT_GROUP \"# mid\"", "VALUE_WITH_COMMA_GROUP \"3\""}));
}

TEST(Pairs, ValuesAndKeyValuesWithTheirCommas) {
  // The text has no comma between 4 and 5 or between x and y. The parsed tape still keeps each run
  // in one group, which is what the pair steps walk.
  const auto doc = parse_text("a = [1, 2, 3,]\nb = [4 5, 6]\nc = {x = 1 y = 2, z = 3}\n");
  EXPECT_EQ(collect(ChildIter(nth_view<ValueWithCommaGroup>(doc, 0)), next_value_with_comma),
            (Seq{"INTEGER_DEC \"1\" +,", "INTEGER_DEC \"2\" +,", "INTEGER_DEC \"3\" +,"}));
  // A missing comma yields the pending value alone.
  EXPECT_EQ(collect(ChildIter(nth_view<ValueWithCommaGroup>(doc, 1)), next_value_with_comma),
            (Seq{"INTEGER_DEC \"4\"", "INTEGER_DEC \"5\" +,", "INTEGER_DEC \"6\""}));
  const auto group = nth_view<KeyValueWithCommaGroup>(doc);
  // The comma counts for the pair right before it, so y = 2 has one and x = 1, followed directly
  // by y, has none.
  EXPECT_EQ(collect(ChildIter(group), next_key_value_with_comma),
            (Seq{"KEY_VALUE \"x = 1\"", "KEY_VALUE \"y = 2\" +,", "KEY_VALUE \"z = 3\""}));
  const auto pairs = collect_key_values_with_comma(group);
  ASSERT_EQ(pairs.size(), 3u);
  // The pair keeps the comma as an element of the tape, not just a flag, so its text can be read.
  EXPECT_EQ(describe(*pairs[1].comma), "COMMA \",\"");
}

TEST(Pairs, ArrayValuesWithTheirDirectives) {
  const auto doc = parse_text(
      "a = [\n  # varno: head\n\n  1, b,\n  # varno: lint\n  # plain\n\n  [2]\n]\n");
  std::vector<CommentDirectiveText> directives;
  ChildIter iter(nth_view<Array>(doc));
  Seq items;
  while (const auto item = array_values_with_comments_next(iter, directives)) items.push_back(describe(*item));
  // A bare b inside an array is parsed as a KEY_VALUE, so callers must handle items that are not
  // values.
  EXPECT_EQ(items, (Seq{"INTEGER_DEC \"1\" +,", "KEY_VALUE \"b\" +,", "ARRAY \"[2]\""}));
  // The group at the head of the array is passed with the trivia; the one
  // between the value groups gives its directive.
  ASSERT_EQ(directives.size(), 1u);
  // The content is all that follows "# varno:", including the blank. The plain comment in the same
  // group adds no entry.
  EXPECT_EQ(directives[0].content, " lint");
}

TEST(LeadingComments, OfTheFirstItem) {
  struct Case {
    const char* text;
    Seq comments;
  };
  // A comment leads the first item only when it stands directly above it; a blank line between
  // them makes it dangling. The first item may be a table as well as a key-value, and an empty
  // text gives no comments.
  const std::vector<Case> cases{
      {"# one\n# two\na = 1\n", {"COMMENT \"# one\"", "COMMENT \"# two\""}},
      {"# dangling\n\na = 1\n", {}},
      {"# above t\n[t]\n", {"COMMENT \"# above t\""}},
      {"a = 1\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto doc = parse_text(c.text);
    Seq comments;
    for (const Comment& comment : Root(doc.parsed).first_item_leading_comments()) comments.push_back(describe(comment));
    EXPECT_EQ(comments, c.comments) << c.text;
  }
  const auto doc = parse_text("a = 1\n# above b\n  # indented\nb = 2\n");
  Seq comments;
  for (const Comment& comment : leading_comments(nth_view<KeyValue>(doc, 1))) comments.push_back(describe(comment));
  // Indentation before a comment does not end the run, and the comments come in the order of the
  // text.
  EXPECT_EQ(comments, (Seq{"COMMENT \"# above b\"", "COMMENT \"# indented\""}));
}

TEST(HasLineBreakAndComment, FollowGroupsButNotNestedValues) {
  // The array c spans several lines and still answers false below, so has_line_break is no general
  // test for a value written over more than one line.
  const auto doc = parse_text("a = 1\nb = { x = 1 }\nc = [\n 1,\n]\nd = { y = 2 # c\n }\n");
  const auto& tape = doc.tape();
  EXPECT_TRUE(has_line_break(nth_view<KeyValueGroup>(doc)));
  EXPECT_FALSE(has_line_break(nth_view<KeyValueWithCommaGroup>(doc, 0)));
  EXPECT_FALSE(has_line_break(nth_view<KeyValue>(doc, 0)));
  EXPECT_TRUE(has_line_break(nth_view<KeyValue>(doc, 1)));        // the line break before b
  EXPECT_FALSE(has_line_break(nth_view<KeyValueWithCommaGroup>(doc, 1)));  // the break follows the group
  EXPECT_FALSE(has_line_break(nth_view<Array>(doc)));               // other nodes: false
  // A single token answers for itself, as the COMMENT token does for has_comment below.
  EXPECT_TRUE(has_line_break(tape.element(doc.find_token(SyntaxKind::LINE_BREAK))));
  EXPECT_FALSE(has_comment(nth_view<KeyValue>(doc, 1)));
  EXPECT_TRUE(has_comment(nth_view<KeyValueGroup>(doc)));
  EXPECT_TRUE(has_comment(tape.element(doc.find_token(SyntaxKind::COMMENT))));
}

TEST(Views, CastsAndValues) {
  const auto doc = parse_text("a = \"s\"\nb = b\nc = 1_000_000\n");
  const auto& tape = doc.tape();
  // Index 0 is the root. A cast to the wrong kind gives an empty result, so callers can test for a
  // kind by casting.
  EXPECT_FALSE(cast<Table>(tape, 0));
  EXPECT_TRUE(cast<Root>(tape, 0));
  EXPECT_FALSE(cast<BasicString>(tape, doc.find_token(SyntaxKind::BASIC_STRING)));  // the token is no value node
  const auto first = nth_view<KeyValue>(doc, 0);
  ASSERT_TRUE(first.value());
  // This position and the 6 below pin the order of the alternatives in Value; reordering them
  // breaks these checks.
  EXPECT_EQ(first.value()->index(), 1u);  // BasicString, in the variant's numbering
  EXPECT_EQ(describe(*first.keys()), "KEYS \"a\"");
  EXPECT_FALSE(nth_view<KeyValue>(doc, 1).value());  // `b = b` holds a nested KEY_VALUE
  // The nested KEY_VALUE of b = b is counted as number 2, which makes c number 3.
  const auto third = *nth_view<KeyValue>(doc, 3).value();
  EXPECT_EQ(third.index(), 6u);  // IntegerDec
  EXPECT_EQ(remove_underscores(value_view(third).source_text()), "1000000");
  // Underscores are dropped wherever they stand, also at either end and in pairs.
  EXPECT_EQ(remove_underscores("_a__b_"), "ab");
}

}  // namespace
}  // namespace varno::ast
