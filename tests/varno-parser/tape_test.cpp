/*
 * Tests the syntax tape, the flat run of entries that holds a parsed tree: its navigation, spans,
 * source text, flags and the slot for an index built on demand. The tests get their input through
 * the local parse helper, which runs the library's parser and then the invariant checker, so a
 * malformed tape fails even where a test looks at one detail. Entries are addressed by index: find
 * turns a kind into an index, and the tape's methods lead on from there. A node stands directly
 * before its first child, and subtree_end is the index just past its last descendant.
 */
#include "varno-parser/tape.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/internal_error.hpp"
#include "tape_check.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::parser {
namespace {

// Lists the kinds in tape order without flags or nesting, so a node and the token inside it that
// share a kind appear as two equal neighbours.
std::vector<SyntaxKind> kinds_of(const SyntaxTape& tape) {
  std::vector<SyntaxKind> kinds;
  for (const TapeEntry& e : tape.entries()) kinds.push_back(e.kind);
  return kinds;
}

// Every input of these tests also goes through the invariant checker.
Parsed parse(std::string_view text) {
  // The qualified name picks the library's parser; a plain parse here would name this helper and
  // recurse without end.
  Parsed parsed = parser::parse(text);
  const auto problems = testing::check_tape(parsed, text);
  // The streamed message is evaluated only when the expectation fails, so front() is not reached
  // with an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  return parsed;
}

// The first entry of `kind` at or after `from`.
std::uint32_t find(const SyntaxTape& tape, SyntaxKind kind, std::uint32_t from = 0) {
  for (std::uint32_t i = from; i < tape.size(); ++i) {
    if (tape.kind(i) == kind) return i;
  }
  // Records the failure without ending the test. Index 0 is a valid result to go on with, since
  // even the tape of an empty text has its root there.
  ADD_FAILURE() << "no " << kind;
  return 0;
}

TEST(SyntaxTape, EmptyTextIsTheRootAlone) {
  const Parsed parsed = parse("");
  ASSERT_EQ(parsed.tape.size(), 1u);
  const TapeEntry& root = parsed.tape.entry(0);
  EXPECT_EQ(root.kind, SyntaxKind::ROOT);
  EXPECT_EQ(parsed.tape.span(0), (text::Span{0, 0}));
  // The end is exclusive: 1 is the index after the root, which leaves no room for children.
  EXPECT_EQ(root.subtree_end, 1u);
  EXPECT_EQ(parsed.root().index, 0u);
  EXPECT_TRUE(parsed.tape.children(0).empty());
}

// Entries are packed; subtrees larger than the packed size field keep their
// ends aside, and both read back alike (the checker walks every subtree end).
TEST(SyntaxTape, SubtreesOfEverySizeKeepTheirEnds) {
  for (const int count : {1, 1000, 2047, 2048, 3000}) {
    std::string text = "[t]\nv = [";
    for (int i = 0; i < count; ++i) text += "1,";
    text += "]\nw = 2\n";
    const Parsed parsed = parse(text);
    const SyntaxTape& tape = parsed.tape;
    EXPECT_EQ(tape.entry(0).subtree_end, tape.size());
    const std::uint32_t array = find(tape, SyntaxKind::ARRAY);
    // The bracket opens at offset 8, after the 4 bytes of "[t]\n" and the 4 of "v = ". The length
    // is two brackets plus two bytes per "1,": for count 1 that is 4, the text "[1,]".
    EXPECT_EQ(tape.source_text(array), text.substr(8, 2 * count + 2));
    // Goes from the array up to its pair v and across to the pair w, past all entries of the
    // array; a wrong subtree end would show here.
    const std::uint32_t after = *tape.next_sibling(*tape.parent(array));
    EXPECT_EQ(tape.kind(after), SyntaxKind::KEY_VALUE);
    // Packing must pay off at each size: the bytes used stay below one full TapeEntry per entry.
    EXPECT_EQ(tape.entry_bytes() < tape.size() * sizeof(TapeEntry), true);
  }
}

// The scan stops at the first entry from its start that the test accepts, and
// at the end of the tape when none does.
TEST(SyntaxTape, NextWhereScansFromItsStart) {
  const Parsed parsed = parse("a = \"\\t\" # one\nb = 'x' # two\n");
  const SyntaxTape& tape = parsed.tape;
  // Accepts comment tokens but not nodes of the same kind, so each hit is an entry without
  // children.
  const auto comment = [](SyntaxKind kind, ElementFlag flag) {
    return flag != ElementFlag::Node && kind == SyntaxKind::COMMENT;
  };
  const std::uint32_t first = tape.next_where(0, comment);
  ASSERT_LT(first, tape.size());
  EXPECT_EQ(tape.source_text(first), "# one");
  // The start itself is tested too, so a caller looking for the next match has to pass the last
  // hit plus one.
  EXPECT_EQ(tape.next_where(first, comment), first);
  const std::uint32_t second = tape.next_where(first + 1, comment);
  ASSERT_LT(second, tape.size());
  EXPECT_EQ(tape.source_text(second), "# two");
  EXPECT_EQ(tape.next_where(second + 1, comment), tape.size());
  // A start beyond the end is allowed and gives size(), the same answer as a scan without a match.
  EXPECT_EQ(tape.next_where(tape.size() + 5, comment), tape.size());
  const std::uint32_t escaped =
      tape.next_where(0, [](SyntaxKind, ElementFlag flag) { return flag == ElementFlag::EscapedToken; });
  ASSERT_LT(escaped, tape.size());
  EXPECT_EQ(tape.source_text(escaped), "\"\\t\"");
}

TEST(SyntaxTape, KeyValueShape) {
  const Parsed parsed = parse("a = 1");
  using K = SyntaxKind;
  // BARE_KEY and INTEGER_DEC appear twice because a node of that kind wraps a token of the same
  // kind. The flags of entries 4 and 5 below tell the two apart.
  EXPECT_EQ(kinds_of(parsed.tape),
            (std::vector<SyntaxKind>{K::ROOT, K::KEY_VALUE_GROUP, K::KEY_VALUE, K::KEYS, K::BARE_KEY,
                                     K::BARE_KEY, K::WHITESPACE, K::EQUAL, K::WHITESPACE,
                                     K::INTEGER_DEC, K::INTEGER_DEC}));
  EXPECT_EQ(parsed.tape.span(2), (text::Span{0, 5}));
  EXPECT_EQ(parsed.tape.entry(4).flag, ElementFlag::Node);
  EXPECT_EQ(parsed.tape.entry(5).flag, ElementFlag::Token);
}

TEST(SyntaxTape, NavigationAndSourceText) {
  const std::string text = "  a = \"x\\ty\" # c\nb = 'z'  ";
  const Parsed parsed = parse(text);
  const SyntaxTape& tape = parsed.tape;

  // Spaces before the first key and after the last value belong to the root.
  std::vector<SyntaxKind> root_children;
  for (const std::uint32_t child : tape.children(0)) root_children.push_back(tape.kind(child));
  EXPECT_EQ(root_children, (std::vector<SyntaxKind>{SyntaxKind::WHITESPACE, SyntaxKind::KEY_VALUE_GROUP,
                                                    SyntaxKind::WHITESPACE}));

  const std::uint32_t group = find(tape, SyntaxKind::KEY_VALUE_GROUP);
  const std::uint32_t first = find(tape, SyntaxKind::KEY_VALUE);
  const std::uint32_t second = find(tape, SyntaxKind::KEY_VALUE, first + 1);
  EXPECT_EQ(tape.parent(first), group);
  EXPECT_EQ(tape.parent(0), std::nullopt);
  EXPECT_EQ(tape.first_child(group), first);
  EXPECT_EQ(tape.next_sibling(first), second);
  EXPECT_EQ(tape.next_sibling(second), std::nullopt);
  // prev_sibling is compared with an element, next_sibling above with a bare index.
  EXPECT_EQ(tape.prev_sibling(second), tape.element(first));
  EXPECT_EQ(tape.prev_sibling(first), std::nullopt);
  EXPECT_EQ(tape.prev_sibling(0), std::nullopt);
  // A comment on the same line belongs to the pair before it, and the line break to the pair after
  // it, so the two source texts join without a gap.
  EXPECT_EQ(tape.source_text(first), "a = \"x\\ty\" # c");
  EXPECT_EQ(tape.source_text(second), "\nb = 'z'");

  std::string out = "<";
  // The text is appended: the "<" already in the buffer has to survive.
  tape.write_source_text(second, out);
  EXPECT_EQ(out, "<\nb = 'z'");
  std::ostringstream display;
  display << tape.element(first);
  EXPECT_EQ(display.str(), tape.source_text(first));

  // Only basic strings with a backslash are escaped tokens.
  const std::uint32_t basic = find(tape, SyntaxKind::BASIC_STRING);
  const std::uint32_t literal = find(tape, SyntaxKind::LITERAL_STRING);
  // The token directly follows its string node, hence the index plus one.
  EXPECT_EQ(tape.entry(basic + 1).flag, ElementFlag::EscapedToken);
  EXPECT_EQ(tape.entry(literal + 1).flag, ElementFlag::Token);
  const Parsed unescaped = parse("a = \"xy\"");
  EXPECT_EQ(unescaped.tape.entry(find(unescaped.tape, SyntaxKind::BASIC_STRING) + 1).flag,
            ElementFlag::Token);

  // Valid indexes end at size() - 1; one past that throws instead of reading beyond the entries.
  EXPECT_THROW((void)tape.entry(tape.size()), platform::InternalError);
}

TEST(SyntaxTape, LastToken) {
  // Without a comment, the value's token; with one, the comment; none in an
  // empty INVALID_TOKEN node or for a token.
  const Parsed plain = parse("a = 1\n");
  const std::uint32_t pair = find(plain.tape, SyntaxKind::KEY_VALUE);
  ASSERT_TRUE(plain.tape.last_token(pair));
  EXPECT_EQ(plain.tape.last_token(pair)->kind(), SyntaxKind::INTEGER_DEC);
  // The value's node and its token are both INTEGER_DEC, so the kind alone would not prove that
  // the token was returned.
  EXPECT_TRUE(plain.tape.last_token(pair)->is_token);

  const Parsed commented = parse("a = 1 # one\n");
  const auto last = commented.tape.last_token(find(commented.tape, SyntaxKind::KEY_VALUE));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->kind(), SyntaxKind::COMMENT);
  EXPECT_EQ(last->text(), "# one");

  const Parsed missing = parse("a =\n");
  const std::uint32_t empty = find(missing.tape, SyntaxKind::INVALID_TOKEN);
  // The missing value is an empty node right after the equals sign: "a =" fills bytes 0 to 2, so
  // the span starts and ends at 3.
  EXPECT_EQ(missing.tape.span(empty), (text::Span{3, 3}));
  EXPECT_EQ(missing.tape.last_token(empty), std::nullopt);
  EXPECT_EQ(missing.tape.last_token(find(missing.tape, SyntaxKind::EQUAL)), std::nullopt);
}

TEST(SyntaxTape, HeaderIndexSlotIsBuiltOnce) {
  const Parsed parsed = parse("[a]\n");
  int builds = 0;
  const auto build = [&] {
    ++builds;
    return std::vector<int>{7};
  };
  // The first call runs the builder and stores its result; the second finds it there, so the
  // counter stays at 1.
  EXPECT_EQ(parsed.tape.header_index().get_or_build<std::vector<int>>(build).front(), 7);
  EXPECT_EQ(parsed.tape.header_index().get_or_build<std::vector<int>>(build).front(), 7);
  EXPECT_EQ(builds, 1);
  // The slot is bound to the type it was first built with. Asking for another type throws rather
  // than replacing the index or reading it as the wrong type.
  EXPECT_THROW((void)parsed.tape.header_index().get_or_build<int>([] { return 1; }),
               platform::InternalError);
}

TEST(SyntaxKinds, DebugNames) {
  std::ostringstream out;
  out << SyntaxKind::KEY_VALUE << ' ' << SyntaxKind::EOF_ << ' ' << SyntaxKind::LAST_;
  // Printed names can differ from the enumerators: EOF_ loses its underscore, which it needs in
  // code because EOF is a standard macro.
  EXPECT_EQ(out.str(), "KEY_VALUE EOF __LAST");
  // Pins the numeric value, so a renumbering that moves this kind is noticed.
  EXPECT_EQ(static_cast<int>(SyntaxKind::INVALID_TOKEN), 43);
}

}  // namespace
}  // namespace varno::parser
