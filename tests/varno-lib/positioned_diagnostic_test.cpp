#include "varno-lib/positioned_diagnostic.hpp"

#include <gtest/gtest.h>

#include <string>

#include "varno-parser/parsed.hpp"

namespace varno::lib {
namespace {

using document::Diagnostic;
using document::DiagnosticLevel;

Diagnostic at(std::uint32_t start, std::uint32_t end) {
  return {"code", "message", std::nullopt, {start, end}, DiagnosticLevel::Warning};
}

std::vector<PositionedDiagnostic> positions(std::string_view text, std::vector<Diagnostic> list) {
  const parser::Parsed parsed = parser::parse(text);
  return diagnostics_to_positions(std::move(list), parsed.tape.line_index());
}

TEST(DiagnosticPositions, LinesAndGraphemeColumns) {
  const std::string text = "a = 1\n\xe6\x97\xa5\xe6\x9c\xac = 2\r\nb = \"e\xcc\x81\"\n";
  // 日本 is 6 bytes, 2 clusters; "é" written as e + U+0301 is 3 bytes, 1 cluster.
  const auto result = positions(text, {at(0, 0), at(6, 12), at(16, 17), at(17, 18), at(22, 27),
                                       at(static_cast<std::uint32_t>(text.size()), 0)});
  ASSERT_EQ(result.size(), 6u);
  EXPECT_EQ(result[0].start, (text::LineColumn{0, 0}));
  EXPECT_EQ(result[1].end, (text::LineColumn{1, 2}));
  // The carriage return and the line feed of a CR LF give the same column.
  EXPECT_EQ(result[2].start, (text::LineColumn{1, 6}));
  EXPECT_EQ(result[3].start, (text::LineColumn{1, 6}));
  EXPECT_EQ(result[4].start, (text::LineColumn{2, 4}));
  EXPECT_EQ(result[4].end, (text::LineColumn{2, 7}));
  // The end of a text ending in a line feed is on the next, empty line; an end
  // before the start is moved to the start.
  EXPECT_EQ(result[5].start, (text::LineColumn{3, 0}));
  EXPECT_EQ(result[5].end, result[5].start);
  EXPECT_EQ(result[5].level, DiagnosticLevel::Warning);
  EXPECT_TRUE(positions(text, {}).empty());
}

TEST(DiagnosticPositions, OrderKeptWhateverTheOffsets) {
  std::string line(10000, 'x');
  std::vector<Diagnostic> list;
  for (std::uint32_t i = 10000; i-- > 0;) list.push_back(at(i, i + 1 > 10000 ? i : i + 1));
  const auto result = positions(line, list);
  for (std::uint32_t k = 0; k < result.size(); ++k) {
    const std::uint32_t offset = 9999 - k;
    ASSERT_EQ(result[k].start, (text::LineColumn{0, offset}));
  }
}

TEST(DiagnosticPositions, ParseErrorsBecomeErrors) {
  std::vector<Diagnostic> list;
  push_diagnostic({{4, 7}, lexer::ParseErrorKind::InvalidKey}, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].code, "invalid-key");
  EXPECT_EQ(list[0].message, "invalid key");
  EXPECT_EQ(list[0].level, DiagnosticLevel::Error);
  EXPECT_EQ(list[0].source_file, std::nullopt);
  EXPECT_EQ(list[0].range, (text::Span{4, 7}));
}

}  // namespace
}  // namespace varno::lib
