// The tree's values: display in messages, conversion to the plain document,
// errors and their diagnostics, and deep trees on a small stack.

#include "varno-document/document_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/internal_error.hpp"
#include "support/small_stack.hpp"
#include "tree_builders.hpp"
#include "varno-document/diagnostic.hpp"
#include "varno-document/tree_display.hpp"
#include "varno-document/tree_to_document.hpp"

namespace varno::document {
namespace {

using namespace testing;

DocumentTreeValue string(std::string_view text, StringKind kind) {
  return TreeString{text, kind, {}, std::nullopt};
}

DocumentTreeValue floating(double value) { return TreeFloat{value, {}, std::nullopt}; }

TEST(FormatDocumentValue, ScalarsAndContainers) {
  const auto local_time = date_time::LocalTime{7, 32, 0, 500'000'000};
  // The offset is given in minutes: -330 is -(5 * 60 + 30), which the display below writes as
  // -05:30.
  const auto offset = date_time::OffsetDateTime{{1979, 5, 27}, {7, 32, 0, 0}, date_time::TimeOffset::east(-330)};
  const std::vector<std::pair<DocumentTreeValue, std::string>> cases = [&] {
    std::vector<std::pair<DocumentTreeValue, std::string>> c;
    c.emplace_back(TreeBoolean{true, {}, std::nullopt}, "true");
    c.emplace_back(integer(-17), "-17");
    c.emplace_back(floating(1.0), "1");
    // A large float is written with its digits in full and no exponent. Above, 1.0 loses its
    // fraction, so the display does not tell a whole float from an integer.
    c.emplace_back(floating(1e23), "100000000000000000000000");
    c.emplace_back(floating(-0.0001), "-0.0001");
    c.emplace_back(floating(std::numeric_limits<double>::infinity()), "inf");
    c.emplace_back(floating(std::nan("")), "NaN");
    c.emplace_back(string("a\"b\n", StringKind::BasicString), "\"a\\\"b\\n\"");
    c.emplace_back(string("C:\\x", StringKind::LiteralString), "'C:\\x'");
    // A newline follows the opening delimiter of both multi-line kinds. TOML drops a newline in
    // that place, so the displayed form still stands for the same text.
    c.emplace_back(string("two\nlines", StringKind::MultiLineBasicString), "\"\"\"\ntwo\nlines\"\"\"");
    c.emplace_back(string("raw", StringKind::MultiLineLiteralString), "'''\nraw'''");
    c.emplace_back(TreeLocalTime{local_time, {}, std::nullopt}, "07:32:00.5");
    c.emplace_back(TreeOffsetDateTime{offset, {}, std::nullopt}, "1979-05-27T07:32:00-05:30");
    // An incomplete value shows as null only when displayed by itself. Inside the array and the
    // inline table below it is left out together with its separator, and in the table with its
    // key: the four elements 1, incomplete, [] and 2 give [1, [], 2].
    c.emplace_back(TreeIncomplete{}, "null");
    c.emplace_back(static_array({integer(1), TreeIncomplete{}, static_array({}), integer(2)}), "[1, [], 2]");
    // The opening brace brings a space after it and the closing brace one before it, so an empty
    // table shows two spaces between them.
    c.emplace_back(inline_table({}), "{  }");
    c.emplace_back(inline_table({{"a", integer(1)}, {"gone", TreeIncomplete{}}, {"b.c", inline_table({{"d", integer(2)}})}}),
                   "{ a = 1, b.c = { d = 2 } }");
    return c;
  }();
  for (const auto& [value, expected] : cases) EXPECT_EQ(format_document_value(value), expected);
}

TEST(IntoDocumentTable, KindsTextsAndOrder) {
  DocumentTreeTable tree = root();
  std::vector<DocumentTreeTable> parts;
  // The table stored under a is the KeyValue table holding b. The ParentKey table that key_value
  // wraps around it is the part itself, whose entries go into the root.
  parts.push_back(key_value({"a", "b"}, integer(1)));
  parts.push_back(key_value({"s"}, string("text", StringKind::LiteralString)));
  parts.push_back(key_value({"x"}, static_array({integer(1), integer(2)})));
  parts.push_back(key_value({"i"}, inline_table({{"k", TreeBoolean{false, {}, std::nullopt}}})));
  // Two headers of the same name merge into one array of two tables, so t appears once in the key
  // order below.
  parts.push_back(array_header({"t"}, {}));
  parts.push_back(array_header({"t"}, {}));
  // The merge must report no errors here, or the conversion below would be tested on a tree that
  // lacks some of the parts.
  for (auto& part : parts) ASSERT_TRUE(merge_table(arena(), tree, std::move(part)).empty());

  const DocumentTable plain = into_document_table(std::move(tree), text::TomlVersion::V1_0_0);
  EXPECT_EQ(plain.kind(), DocumentTableKind::Table);
  std::vector<std::string> keys;
  for (const auto& [k, v] : plain) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "s", "x", "i", "t"}));
  EXPECT_EQ(plain.find("a")->as_table().kind(), DocumentTableKind::KeyValue);
  EXPECT_EQ(plain.find("a")->as_table().find("b")->as_integer().value, 1);
  EXPECT_EQ(plain.find("s")->as_string(), (DocumentString{"text", StringKind::LiteralString}));
  // This flag separates an array written as a value, like x, from one gathered from [[t]] headers,
  // which otherwise have the same shape in the plain document.
  EXPECT_TRUE(plain.find("x")->as_array().is_array_value);
  EXPECT_EQ(plain.find("i")->as_table().kind(), DocumentTableKind::InlineTable);
  const DocumentArray& t = plain.find("t")->as_array();
  EXPECT_FALSE(t.is_array_value);
  ASSERT_EQ(t.values.size(), 2u);
  EXPECT_EQ(t.values[0].as_table().kind(), DocumentTableKind::Table);
}

TEST(IntoDocumentTable, IncompleteIsAnInternalFailure) {
  DocumentTreeTable tree = root();
  // The incomplete value sits inside an array, so the conversion has to meet it below the top
  // level. The merge itself accepts it; the plain document has no form for it, and the conversion
  // throws instead of dropping it as the display does.
  ASSERT_TRUE(merge_table(arena(), tree, key_value({"a"}, static_array({TreeIncomplete{}}))).empty());
  EXPECT_THROW((void)into_document_table(std::move(tree), text::TomlVersion::V1_0_0), platform::InternalError);
}

TEST(DocumentTreeError, CodesAndMessages) {
  using date_time::DateTimeError;
  using date_time::DateTimeErrorKind;
  // The spans are left empty because neither the code nor the message depends on them. The
  // expected texts are compared in full, so a change of wording has to be made here too.
  const std::vector<std::tuple<DocumentTreeError, std::string, std::string>> cases = {
      {DocumentTreeError::duplicate_key("a.b", {}), "duplicate-key", "duplicate key: a.b"},
      {DocumentTreeError::conflict_table({}, {}), "conflict-table", "conflicting table"},
      {DocumentTreeError::conflict_array({}, {}), "conflict-array", "conflicting array"},
      {DocumentTreeError::parse_int(IntegerParseError::Empty, {}), "parse-int-error",
       "invalid integer: cannot parse integer from empty string"},
      {DocumentTreeError::parse_int(IntegerParseError::InvalidDigit, {}), "parse-int-error",
       "invalid integer: invalid digit found in string"},
      {DocumentTreeError::parse_int(IntegerParseError::PosOverflow, {}), "parse-int-error",
       "invalid integer: number too large to fit in target type"},
      {DocumentTreeError::parse_int(IntegerParseError::NegOverflow, {}), "parse-int-error",
       "invalid integer: number too small to fit in target type"},
      {DocumentTreeError::parse_float(FloatParseError::UnderscoreNotBetweenDigits, {}), "parse-float-error",
       "invalid float: Both sides of the underscore must be numbers"},
      {DocumentTreeError::parse_float(FloatParseError::LeadingZeros, {}), "parse-float-error",
       "invalid float: Leading zeros are not allowed"},
      {DocumentTreeError::parse_float(FloatParseError::Invalid, {}), "parse-float-error",
       "invalid float: invalid float literal"},
      {DocumentTreeError::parse_string(toml_text::TomlTextError::InvalidEscapeSequence, {}), "parse-string-error",
       "invalid string: invalid escape sequence"},
      {DocumentTreeError::parse_date_time_kind(DocumentTreeErrorKind::ParseOffsetDateTimeError,
                                               date_time::DateTimeParseErrorKind::OptionalSecondsBeforeV1_1, {}),
       "parse-offset-date-time-error", "invalid offset date time: optional seconds are allowed in TOML v1.1.0 or later"},
      {DocumentTreeError::parse_date_time_kind(DocumentTreeErrorKind::ParseLocalTimeError,
                                               date_time::DateTimeParseErrorKind::OptionalSecondsBeforeV1_1, {}),
       "parse-local-time-error", "invalid local time: optional seconds are allowed in TOML v1.1.0 or later"},
      {DocumentTreeError::parse_date_time(DateTimeError{DateTimeErrorKind::InvalidDay, 28}, {}),
       "parse-date-time-error", "invalid date-time: day must be between 1 and 28"},
      {DocumentTreeError::parse_comment({}), "parse-comment-error", "invalid comment: invalid control character in input"},
      {DocumentTreeError::incomplete_node({}), "incomplete-node", "incomplete node"},
  };
  for (const auto& [error, code, message] : cases) {
    EXPECT_EQ(document_tree_error_code(error.kind), code);
    EXPECT_EQ(document_tree_error_message(error), message);
  }
  // These two kinds have no row in the table above, so their codes are checked directly.
  EXPECT_EQ(document_tree_error_code(DocumentTreeErrorKind::ParseLocalDateTimeError), "parse-local-date-time-error");
  EXPECT_EQ(document_tree_error_code(DocumentTreeErrorKind::ParseLocalDateError), "parse-local-date-error");
}

TEST(Diagnostics, ConflictingArraysMarkTheFirstDefinitionOnce) {
  std::vector<Diagnostic> diagnostics;
  // A conflict yields a mark at its first definition and one at the later one. Both conflicts
  // share the first range {0, 3}, which is marked once, so three errors give 1 + 2 + 1 = 4
  // diagnostics, in the order of the errors.
  document_tree_errors_to_diagnostics(
      {DocumentTreeError::duplicate_key("a", {4, 5}), DocumentTreeError::conflict_array({0, 3}, {10, 14}),
       DocumentTreeError::conflict_array({0, 3}, {20, 24})},
      diagnostics);
  const std::vector<Diagnostic> expected = {
      {"duplicate-key", "duplicate key: a", std::nullopt, {4, 5}, DiagnosticLevel::Error},
      {"conflict-array", "conflicting array", std::nullopt, {0, 3}, DiagnosticLevel::Error},
      {"conflict-array", "conflicting array", std::nullopt, {10, 14}, DiagnosticLevel::Error},
      {"conflict-array", "conflicting array", std::nullopt, {20, 24}, DiagnosticLevel::Error},
  };
  EXPECT_EQ(diagnostics, expected);
  // A later call sees the marks already in the list.
  document_tree_errors_to_diagnostics({DocumentTreeError::conflict_array({10, 14}, {30, 31})}, diagnostics);
  // The first range {10, 14} already carries a conflict-array mark from the earlier call, so only
  // {30, 31} is added and the count goes from 4 to 5.
  ASSERT_EQ(diagnostics.size(), 5u);
  EXPECT_EQ(diagnostics.back().range, (text::Span{30, 31}));
}

TEST(Diagnostics, ShiftMovesTheRangeAndWarns) {
  const Diagnostic given{"x", "y", std::string("file.toml"), {0, 4}, DiagnosticLevel::Error};
  // Both ends move by the offset, 0 + 10 and 4 + 10. The code and message are kept, the source
  // name is dropped, and the level falls from Error to Warning.
  const Diagnostic shifted = shift_diagnostic_span(given, 10);
  EXPECT_EQ(shifted, (Diagnostic{"x", "y", std::nullopt, {10, 14}, DiagnosticLevel::Warning}));
  // The start 0 would still fit after this shift, but the end becomes 1 + 0xFFFFFFFF = 2^32, one
  // past the 32-bit range. The shift throws instead of wrapping round to a small offset.
  EXPECT_THROW((void)shift_diagnostic_span({"x", "y", std::nullopt, {0, 1}, DiagnosticLevel::Error}, 0xFFFFFFFF),
               platform::InternalError);
  EXPECT_EQ(diagnostic_level_text(DiagnosticLevel::Warning), "warning");
}

// Far deeper than any document may nest (128 x 128 levels): built, copied,
// displayed, converted and released on a small stack.
TEST(DocumentTreeValue, DeepTreesWithoutRecursion) {
  // Set as the last step on the small stack, so the check after the run fails if the body ended
  // early.
  bool done = false;
  test_support::run_on_small_stack([&] {
    constexpr int kDepth = 100'000;
    DocumentTreeValue value = integer(1);
    for (int level = 0; level < kDepth; ++level) {
      // Even levels wrap the value in an array and odd ones in an inline table. The last level,
      // 99,999, is odd, so the outermost value is a table, which the kind of the converted value
      // confirms.
      if (level % 2 == 0) {
        DocumentTreeArray array;
        // Passing the value on shares the record it refers to and does not copy the nest below it,
        // so building stays linear in the depth. A separate nest takes copy_value.
        array.values.push_back(arena(), value);
        value = DocumentTreeValue(arena(), std::move(array));
      } else {
        DocumentTreeTable table;
        table.kind = TableKind::InlineTable;
        table.entries.append(arena(), {key("k"), value});
        value = DocumentTreeValue(arena(), std::move(table));
      }
    }
    const DocumentTreeValue copy = copy_value(arena(), value);
    const std::string text = format_document_value(copy);
    // Each pair of levels adds 7 characters in front and 3 behind, and the innermost integer adds
    // 1: 350,000 + 1 + 150,000 = 500,001.
    EXPECT_EQ(text.size(), 50'000 * std::string_view("{ k = [").size() + 1 + 50'000 * std::string_view("] }").size());
    DocumentValue plain = into_document_value(value, text::TomlVersion::V1_1_0);
    EXPECT_EQ(plain.kind(), ValueKind::Table);
    DocumentTreeTable tree = root();
    (void)tree.insert(arena(), key("deep"), copy);
    // The merge consumes its argument, so the tree is merged with a separate copy and not with
    // itself.
    DocumentTreeValue again = copy_value(arena(), DocumentTreeValue(&tree));
    EXPECT_EQ(merge_table(arena(), tree, std::move(again.as_table())).size(), 1u);  // a duplicate at the top
    done = true;
  });
  EXPECT_TRUE(done);
}

TEST(TableEntries, LargeTablesFindEveryKey) {
  // Up to and past the in-place search (16 keys), across the index's growth
  // (at 33 keys), and 70,000 keys: the entry list and its index pass a megabyte
  // and move into mappings of their own, which then grow and are handed back.
  // A table reserved first for two thirds of its keys (room and index of no
  // power of two) then grows past what it reserved.
  for (const int count : {9, 16, 17, 33, 100, 70'000}) {
    for (const bool reserved : {false, true}) {
      SCOPED_TRACE(::testing::Message() << count << (reserved ? " reserved" : ""));
      TreeArena arena;
      std::vector<std::string> names;
      // The names are complete before the first insert. The keys only view this text, and a vector
      // that grew later could move its strings and leave the keys pointing at freed memory.
      for (int i = 0; i < count; ++i) names.push_back("key" + std::to_string(i));
      DocumentTreeTable table;
      // For 33 keys this reserves 33 * 2 / 3 + 1 = 23, and for 70,000 it reserves 46,667, so in
      // every case the inserts run past the reserved room.
      if (reserved) table.entries.reserve(arena, count * 2 / 3 + 1);
      for (int i = 0; i < count; ++i) ASSERT_TRUE(table.insert(arena, key(names[i]), integer(i)).empty());
      for (int i = 0; i < count; ++i) {
        // Looking up each key after the last insert shows that growth of the list and its index
        // lost no entry and mixed up no values.
        const DocumentTreeValue* found = table.find(names[i]);
        ASSERT_NE(found, nullptr) << names[i];
        ASSERT_EQ(found->as_integer().value, i);
      }
      // The names end at count - 1, so this is the first one never inserted. The search has to end
      // without a match even when the index is well filled.
      EXPECT_EQ(table.find("key" + std::to_string(count)), nullptr);
      // The value made from the pointer refers to the table itself; copy_value then gives the copy
      // its own entries.
      const DocumentTreeValue copy = copy_value(arena, DocumentTreeValue(&table));
      EXPECT_NE(copy.as_table().find(names.back()), nullptr);
      // The smallest count is 9, so key5 is present in every round. The insert reports one error
      // and adds nothing.
      EXPECT_EQ(table.insert(arena, key("key5"), integer(2)).size(), 1u);
      EXPECT_EQ(copy.as_table().entries.size(), static_cast<std::size_t>(count));
      // Recycling hands the table's room back to the arena. The copy must still find key5 with its
      // first value, 5, which would fail if the two shared their entry list or if the rejected
      // insert had written its 2.
      table.entries.recycle(arena);
      EXPECT_EQ(copy.as_table().find("key5")->as_integer().value, 5);
    }
  }
}

TEST(ArenaList, KeepsItsRecordsWhileGrowingPastAMegabyte) {
  TreeArena arena;
  ArenaList<std::uint64_t> small;  // stays in the arena's blocks beside the large one
  ArenaList<std::uint64_t> large;
  // The large list ends at 400,000 * 8 bytes = 3.2 million bytes, well past a megabyte. The small
  // one takes a record at every thousandth step, 400 in total, so the two grow in turn and an
  // overlap would show up as a wrong number in one of them.
  for (std::uint64_t i = 0; i < 400'000; ++i) {
    large.push_back(arena, i * 7);
    if (i % 1000 == 0) small.push_back(arena, i);
  }
  ASSERT_EQ(large.size(), 400'000u);
  for (std::uint64_t i = 0; i < large.size(); ++i) ASSERT_EQ(large[i], i * 7) << i;
  for (std::uint64_t i = 0; i < small.size(); ++i) ASSERT_EQ(small[i], i * 1000) << i;
  large.recycle(arena);
  // Room for 200,000 records is 1.6 million bytes, again over a megabyte. The recycled list is
  // empty but usable, so the next record lands at index 0.
  large.reserve(arena, 200'000);  // a fresh mapping
  large.push_back(arena, 3);
  EXPECT_EQ(large[0], 3u);
}

TEST(TreeArena, ReusedBlocksHoldEachArenasOwnRecords) {
  // Arenas of several megabytes, one after another on one thread, then built
  // on one thread and released on another, and one released while its thread
  // ends: each reads back what it wrote, although the later ones are given
  // the blocks the earlier ones left.
  const auto fill = [](TreeArena& arena, std::uint64_t seed) {
    // The addresses are kept so that the check reads the records where they were made. They are
    // valid only while the arena that made them lives. One fill takes 300,000 * 8 bytes = 2.4
    // million bytes.
    std::vector<std::uint64_t*> records;
    for (std::uint64_t i = 0; i < 300'000; ++i) records.push_back(arena.make<std::uint64_t>(seed + i));
    return records;
  };
  // ASSERT_EQ returns from the function it stands in, so a failure leaves this lambda but not the
  // test that called it.
  const auto check = [](const std::vector<std::uint64_t*>& records, std::uint64_t seed) {
    for (std::uint64_t i = 0; i < records.size(); ++i) ASSERT_EQ(*records[i], seed + i) << i;
  };
  for (std::uint64_t round = 0; round < 3; ++round) {
    TreeArena arena;
    // The shifted round keeps the numbers of different rounds apart: round 1 starts at 2^32, far
    // above the 299,999 that round 0 ends with. A record left over from an earlier arena therefore
    // cannot pass for a new one.
    const auto records = fill(arena, round << 32);
    check(records, round << 32);
  }
  // Held by pointer so that the thread below can release it at a chosen moment, although it was
  // filled on this one.
  auto built = std::make_unique<TreeArena>();
  auto records = fill(*built, 7);
  std::thread([&] {
    // Made before the thread keeps any block, so released after its kept
    // blocks are freed.
    thread_local std::unique_ptr<TreeArena> kept_to_the_end;
    TreeArena local;
    check(fill(local, 9), 9);
    built.reset();  // its blocks go to this thread, which then ends
    // Assigned after the other arena's blocks came to this thread, and filled while the local
    // arena is still alive. It is released by the thread's exit, not by the end of the lambda.
    kept_to_the_end = std::make_unique<TreeArena>();
    check(fill(*kept_to_the_end, 11), 11);
  }).join();
  // The join has returned, so the thread and its thread_local arena are gone before this arena
  // asks for blocks.
  TreeArena after;
  check(fill(after, 13), 13);
}

}  // namespace
}  // namespace varno::document
