#include "varno-ast-syntax/header_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax_fixture.hpp"
#include "varno-ast-syntax/views.hpp"

namespace varno::ast {
namespace {

using testing::ParsedText;
using testing::parse_text;
using text::TomlVersion;

// The root's headers in order.
std::vector<std::uint32_t> headers(const ParsedText& doc) {
  std::vector<std::uint32_t> found;
  for (const std::uint32_t child : doc.tape().children(0)) {
    const SyntaxKind kind = doc.tape().kind(child);
    if (kind == SyntaxKind::TABLE || kind == SyntaxKind::ARRAY_OF_TABLE) found.push_back(child);
  }
  return found;
}

// Each header's accessor path as displayed, "-" for none.
std::vector<std::string> paths(const ParsedText& doc, TomlVersion version = TomlVersion::V1_0_0) {
  std::vector<std::string> shown;
  for (const std::uint32_t header : headers(doc)) {
    const auto path = doc.tape().kind(header) == SyntaxKind::TABLE
                          ? Table(doc.tape(), header).header_accessors(version)
                          : ArrayOfTable(doc.tape(), header).header_accessors(version);
    shown.push_back(path ? accessor::format_accessors(*path) : "-");
  }
  return shown;
}

TEST(HeaderAccessors, ElementsOfArraysOfTables) {
  struct Case {
    const char* text;
    std::vector<std::string> paths;
  };
  const std::vector<Case> cases{
      {"[[fruit]]\n[[fruit]]\n", {"fruit[0]", "fruit[1]"}},
      {"[[fruit]]\n[[fruit]]\n[fruit.info]\n", {"fruit[0]", "fruit[1]", "fruit[1].info"}},
      {"[[a]]\n[[a.b]]\n", {"a[0]", "a[0].b[0]"}},
      // The count of a survives headers with another first key.
      {"[[a]]\n[[b]]\n[[a]]\n", {"a[0]", "b[0]", "a[1]"}},
      {"[[a]]\n[[b]]\n[a.c]\n", {"a[0]", "b[0]", "a[0].c"}},
      {"[[a]]\n[[b]]\n[[a.x]]\n", {"a[0]", "b[0]", "a[0].x[0]"}},
      // A new element of a starts its sub-arrays afresh.
      {"[[a]]\n[[a.b]]\n[[a.b]]\n[[a]]\n[[a.b]]\n", {"a[0]", "a[0].b[0]", "a[0].b[1]", "a[1]", "a[1].b[0]"}},
      {"[[a]]\n[[a.b.c]]\n[[a]]\n[[a.b.c]]\n", {"a[0]", "a[0].b.c[0]", "a[1]", "a[1].b.c[0]"}},
      // Table headers change no counts; bare, quoted and literal keys are one path.
      {"[a]\n[[a.b]]\n[x]\n[[\"a\".'b']]\n", {"a", "a.b[0]", "x", "a.b[1]"}},
      {"[]\n[[t]]\n", {"-", "t[0]"}},
  };
  for (const Case& c : cases) EXPECT_EQ(paths(parse_text(c.text)), c.paths) << c.text;
}

TEST(HeaderAccessors, KeyTextsUnderTheVersionInForce) {
  const auto doc = parse_text("[[\"a.b\"]]\n[[é]]\n");
  EXPECT_EQ(paths(doc, TomlVersion::V1_1_0), (std::vector<std::string>{"\"a.b\"[0]", "\"é\"[0]"}));
  // Under v1.0.0 the bare key does not decode and shows as written; the index
  // itself decodes under v1.1.0.
  EXPECT_EQ(paths(doc, TomlVersion::V1_0_0), (std::vector<std::string>{"\"a.b\"[0]", "\"é\"[0]"}));
}

TEST(HeaderIndex, DepthsAndLastDescendants) {
  const auto doc = parse_text("[a]\n[a.b]\n[a.b.c]\n[a.d]\n[x]\n");
  const std::vector<std::uint32_t> found = headers(doc);
  ASSERT_EQ(found.size(), 5u);
  std::vector<std::uint32_t> depths;
  for (const std::uint32_t header : found) depths.push_back(HeaderIndex::lookup(doc.tape(), header).depth);
  EXPECT_EQ(depths, (std::vector<std::uint32_t>{0, 1, 2, 1, 0}));
  EXPECT_EQ(HeaderIndex::lookup(doc.tape(), found[0]).last_descendant_header, found[3]);
  EXPECT_EQ(HeaderIndex::lookup(doc.tape(), found[1]).last_descendant_header, found[2]);
  for (const std::size_t i : {2u, 3u, 4u}) {
    EXPECT_FALSE(HeaderIndex::lookup(doc.tape(), found[i]).last_descendant_header) << i;
  }
}

TEST(HeaderIndex, RunsEndAtTheLastHeaderAndAtOtherFirstKeys) {
  const auto doc = parse_text("[a]\n[a.b]\n[b]\n[b.c]\n[b.c.d]\n");
  const std::vector<std::uint32_t> found = headers(doc);
  EXPECT_EQ(HeaderIndex::lookup(doc.tape(), found[0]).last_descendant_header, found[1]);
  EXPECT_EQ(HeaderIndex::lookup(doc.tape(), found[2]).last_descendant_header, found[4]);
  EXPECT_EQ(HeaderIndex::lookup(doc.tape(), found[3]).last_descendant_header, found[4]);
  EXPECT_EQ(HeaderIndex::lookup(doc.tape(), found[4]).depth, 2u);
}

TEST(HeaderIndex, CountsPerKeyPosition) {
  const auto doc = parse_text("[[a]]\n[[b]]\n[a.c]\n");
  const auto info = HeaderIndex::lookup(doc.tape(), headers(doc)[2]);
  EXPECT_EQ(std::vector<std::uint32_t>(info.array_of_tables_indices.begin(), info.array_of_tables_indices.end()),
            (std::vector<std::uint32_t>{1, 0}));
  // An entry that is no header has the empty info.
  const HeaderInfo none = HeaderIndex::lookup(doc.tape(), 0);
  EXPECT_TRUE(none.array_of_tables_indices.empty());
  EXPECT_EQ(none.depth, 0u);
  EXPECT_FALSE(none.last_descendant_header);
}

TEST(HeaderIndex, ALookupAfterTheReleaseBuildsTheIndexAgain) {
  const auto doc = parse_text("[[a]]\n[a.b]\n[[a]]\n[a.b]\n[a.b.c]\n");
  const std::vector<std::string> before = paths(doc);
  const std::uint32_t last = headers(doc).back();
  HeaderIndex::release(doc.tape());
  HeaderIndex::release(doc.tape());  // nothing held: nothing to let go
  EXPECT_EQ(HeaderIndex::lookup(doc.tape(), last).depth, 2u);
  EXPECT_EQ(paths(doc), before);
  EXPECT_EQ(before, (std::vector<std::string>{"a[0]", "a[0].b", "a[1]", "a[1].b", "a[1].b.c"}));
}

TEST(HeaderIndex, UndecodableKeysAreLeftOutOfThePath) {
  const auto doc = parse_text("[[a]]\n[[\"\\q\"]]\n[[a]]\n[a.\"\\q\"]\n");
  // Such a key shows its raw text, quotes included, quoted once more.
  const std::string raw = "\"\\\"\\\\q\\\"\"";
  EXPECT_EQ(paths(doc), (std::vector<std::string>{"a[0]", raw + "[0]", "a[1]", "a[1]." + raw}));
  const auto info = HeaderIndex::lookup(doc.tape(), headers(doc)[3]);
  EXPECT_EQ(info.array_of_tables_indices.size(), 2u);
}

TEST(HeaderIndex, ManyArrayHeadersStayLinear) {
  // Thousands of sibling arrays under one table, each its own path, and the
  // parent counted again and again: the counts below are cleared only where
  // they were set.
  std::string text;
  for (int round = 0; round < 200; ++round) {
    text += "[[p]]\n";
    for (int child = 0; child < 50; ++child) text += "[[p.c" + std::to_string(child) + "]]\n";
  }
  const auto doc = parse_text(text);
  const std::vector<std::string> shown = paths(doc);
  ASSERT_EQ(shown.size(), 200u * 51u);
  EXPECT_EQ(shown[51], "p[1]");
  EXPECT_EQ(shown.back(), "p[199].c49[0]");
}

TEST(ArrayOfTablesHeads, OnlyHeadersUnderTheFirstKeyOfAnArrayOfTablesNeedTheIndex) {
  struct Case {
    const char* text;
    std::vector<bool> may_name;  // per header
  };
  const std::vector<Case> cases{
      {"[[bin]]\n[dependencies.x]\n[\"bin\".y]\n[[bin.z]]\n", {true, false, true, true}},
      // First keys compare by their texts decoded under v1.1.0.
      {"[[\"\\e\"]]\n[\"\\u001B\".x]\n['\\e'.x]\n", {true, true, false}},
      // An array-of-tables header whose first key does not decode counts
      // nothing; a header whose first key does not decode is asked about.
      {"[[\"\\q\".a]]\n[\"\\q\".b]\n[c.d]\n", {true, true, false}},
  };
  for (const Case& c : cases) {
    const auto doc = parse_text(c.text);
    ArrayOfTablesHeads heads(doc.tape());
    std::vector<bool> shown;
    for (const std::uint32_t header : headers(doc)) {
      const std::optional<Keys> keys = doc.tape().kind(header) == SyntaxKind::TABLE
                                           ? Table(doc.tape(), header).keys()
                                           : ArrayOfTable(doc.tape(), header).keys();
      ASSERT_TRUE(keys) << c.text;
      const bool may_name = heads.may_name_array_of_tables(doc.tape(), (*keys->key_nodes().begin()).index);
      shown.push_back(may_name);
      // Where it answers no, the index counts no array of tables on the path.
      if (!may_name) {
        for (const std::uint32_t count : HeaderIndex::lookup(doc.tape(), header).array_of_tables_indices) {
          EXPECT_EQ(count, 0u) << c.text;
        }
      }
    }
    EXPECT_EQ(shown, c.may_name) << c.text;
  }
}

}  // namespace
}  // namespace varno::ast
