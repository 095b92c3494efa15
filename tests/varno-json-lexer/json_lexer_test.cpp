/*
 * Checks how JSON text is cut into tokens and where its lines start. A helper drives one lexer
 * until EOF and writes each token as a short string, so a whole token stream compares as a list.
 * Bad input never stops the lexer: it becomes an INVALID_TOKEN with a span, and lexing goes on
 * behind it. The line starts are collected by the same lexer and are read when the stream has
 * ended.
 */
#include "varno-json-lexer/json_lexer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varno::json_lexer {
namespace {

// Every token of `text` up to EOF, as "KIND start end" (with "+e" for a string
// with escapes), EOF included.
std::vector<std::string> tokens_of(std::string_view text, std::vector<std::uint32_t>* line_starts = nullptr) {
  JsonLexer lexer(text);
  std::vector<std::string> out;
  while (true) {
    const JsonToken token = lexer.next_token();
    out.push_back(std::string(json_syntax_kind_name(token.kind)) + " " + std::to_string(token.span.start) + " " +
                  std::to_string(token.span.end) + (token.has_escapes ? " +e" : ""));
    // EOF is recorded before leaving the loop. The lexer goes on returning EOF at the end of the
    // text, so this break is what ends the loop.
    if (token.kind == JsonSyntaxKind::EOF_) break;
  }
  // Read only after EOF, so that line feeds anywhere in the text have been passed.
  if (line_starts != nullptr) *line_starts = lexer.line_starts();
  return out;
}

struct LexCase {
  std::string text;
  std::vector<std::string> tokens;
};

// Spans are byte offsets with an exclusive end, and white space shows only as a gap between them.
// A leading zero is refused in a plain integer ("01") but accepted before a fraction or exponent
// ("01.0", "00e1"). Letters after a number join it in one invalid token ("1x"), while "truex"
// gives a BOOLEAN and then an invalid "x".
TEST(JsonLexer, TokensAndTheirSpans) {
  // The texts with a NUL byte pass their length, since the constructor would otherwise stop at the
  // NUL. An octal escape takes at most three digits, so "\0002" is a NUL followed by the digit 2.
  const std::vector<LexCase> cases = {
      {"", {"EOF 0 0"}},
      {"[1,2]", {"BRACKET_START 0 1", "NUMBER 1 2", "COMMA 2 3", "NUMBER 3 4", "BRACKET_END 4 5", "EOF 5 5"}},
      {"{\"a\":null}", {"BRACE_START 0 1", "STRING 1 4", "COLON 4 5", "NULL 5 9", "BRACE_END 9 10", "EOF 10 10"}},
      {"\"\\u00e9\"", {"STRING 0 8 +e", "EOF 8 8"}},
      {"\"\\n\\\"\"", {"STRING 0 6 +e", "EOF 6 6"}},
      {"\"\\u00\"", {"INVALID_TOKEN 0 6", "EOF 6 6"}},
      {"\"\\x\"", {"INVALID_TOKEN 0 4", "EOF 4 4"}},
      {"\"a\tb\" 1", {"INVALID_TOKEN 0 5", "NUMBER 6 7", "EOF 7 7"}},
      {"\"abc", {"INVALID_TOKEN 0 4", "EOF 4 4"}},
      {"\"abc\\", {"INVALID_TOKEN 0 5", "EOF 5 5"}},
      {"\"a long string of more than thirty-two bytes, with \\\" inside\"",
       {"STRING 0 61 +e", "EOF 61 61"}},
      {"\"caf\xc3\xa9 \xf0\x9f\x98\x80\"", {"STRING 0 12", "EOF 12 12"}},
      {"01", {"INVALID_TOKEN 0 2", "EOF 2 2"}},
      {"-01", {"INVALID_TOKEN 0 3", "EOF 3 3"}},
      {"-0 0.0 01.0 1E+5 00e1", {"NUMBER 0 2", "NUMBER 3 6", "NUMBER 7 11", "NUMBER 12 16", "NUMBER 17 21",
                                 "EOF 21 21"}},
      {"1\"a\"", {"NUMBER 0 1", "STRING 1 4", "EOF 4 4"}},
      {"1x", {"INVALID_TOKEN 0 2", "EOF 2 2"}},
      {"1.5.2 - 1e 1. +1 .5", {"INVALID_TOKEN 0 5", "INVALID_TOKEN 6 7", "INVALID_TOKEN 8 10",
                                "INVALID_TOKEN 11 13", "INVALID_TOKEN 14 16", "INVALID_TOKEN 17 19", "EOF 19 19"}},
      {"1e+", {"INVALID_TOKEN 0 3", "EOF 3 3"}},
      {"truex", {"BOOLEAN 0 4", "INVALID_TOKEN 4 5", "EOF 5 5"}},
      {"tru", {"INVALID_TOKEN 0 3", "EOF 3 3"}},
      {"false nul", {"BOOLEAN 0 5", "INVALID_TOKEN 6 9", "EOF 9 9"}},
      {std::string("1\000 2", 4), {"NUMBER 0 1", "INVALID_TOKEN 1 2", "NUMBER 3 4", "EOF 4 4"}},
      {std::string("1\0002", 3), {"NUMBER 0 1", "INVALID_TOKEN 1 3", "EOF 3 3"}},
      {"\xc3\xa9t\xc3\xa9,1", {"INVALID_TOKEN 0 5", "COMMA 5 6", "NUMBER 6 7", "EOF 7 7"}},
      {"\f1", {"INVALID_TOKEN 0 2", "EOF 2 2"}},
  };
  for (const LexCase& c : cases) EXPECT_EQ(tokens_of(c.text), c.tokens) << c.text;
}

// Strings are searched several bytes at a time: the search must stop at the
// first byte that matters wherever it falls, and at no byte next to those
// (space, "!", "#", "[", "]", DEL) or above them (the bytes of UTF-8
// sequences, which a signed comparison would take for control bytes).
TEST(JsonLexer, StringsEndWhereverTheStoppingByteFalls) {
  const std::string neighbours = " !#[]\x7f\xc3\xa9";
  // Runs of 0 to 39 bytes put the stopping byte at every offset of a block of up to 32 bytes and
  // beyond it. The neighbours are 8 bytes long, so a run of 7 ends in the middle of a UTF-8
  // sequence, and the string must still be accepted.
  for (std::uint32_t run = 0; run < 40; ++run) {
    std::string plain;
    for (std::uint32_t i = 0; i < run; ++i) plain += neighbours[i % neighbours.size()];
    // The run plus its two quotes: a run of 3 gives a string ending at 5, the number at 5 to 6 and
    // EOF at 6.
    const std::string end = std::to_string(run + 2);
    EXPECT_EQ(tokens_of("\"" + plain + "\"1"),
              (std::vector<std::string>{"STRING 0 " + end, "NUMBER " + end + " " + std::to_string(run + 3),
                                        "EOF " + std::to_string(run + 3) + " " + std::to_string(run + 3)}))
        << run;
    EXPECT_EQ(tokens_of("\"" + plain + "\\n\"")[0], "STRING 0 " + std::to_string(run + 4) + " +e") << run;
    std::vector<std::uint32_t> starts;
    // A raw line feed spoils the string, but the token still reaches the closing quote. The feed
    // stands at run + 1, so the next line starts at run + 2.
    EXPECT_EQ(tokens_of("\"" + plain + "\n\"", &starts)[0], "INVALID_TOKEN 0 " + std::to_string(run + 3)) << run;
    EXPECT_EQ(starts, (std::vector<std::uint32_t>{0, run + 2})) << run;
  }
}

// Asking again after the end is allowed and gives the same empty token at the text's length.
TEST(JsonLexer, EofRepeats) {
  JsonLexer lexer("1");
  EXPECT_EQ(lexer.next_token().kind, JsonSyntaxKind::NUMBER);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lexer.next_token(), (JsonToken{{1, 1}, JsonSyntaxKind::EOF_, false}));
}

// A carriage return alone starts no line; in "\r\n" the line starts after the feed. Line feeds
// count inside invalid tokens too, so offsets after a broken string still map to the right line.
TEST(JsonLexer, LineStartsFollowLineFeedsOnly) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> starts;
  };
  const std::vector<Case> cases = {
      {"", {0}},
      {"  \n\t", {0, 3}},
      {"1\r\n2", {0, 3}},
      {"1\r2", {0}},
      {"\"a\nb\"\n1", {0, 3, 6}},     // inside an invalid string, and between tokens
      {"\"a\\\nb\"", {0, 4}},         // after a backslash, the line feed is still content
      {"\"a\nb", {0, 3}},             // unterminated
      {"x\ny", {0, 2}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> starts;
    tokens_of(c.text, &starts);
    EXPECT_EQ(starts, c.starts) << c.text;
  }
}

TEST(JsonLexer, KindNames) {
  EXPECT_EQ(json_syntax_kind_name(JsonSyntaxKind::TOMBSTONE), "TOMBSTONE");
  EXPECT_EQ(json_syntax_kind_name(JsonSyntaxKind::EOF_), "EOF");
  EXPECT_EQ(json_syntax_kind_name(JsonSyntaxKind::NULL_), "NULL");
  EXPECT_EQ(json_syntax_kind_name(JsonSyntaxKind::INVALID_TOKEN), "INVALID_TOKEN");
  // Pins the numeric value: adding or removing a kind ahead of INVALID_TOKEN changes it and fails
  // here.
  EXPECT_EQ(static_cast<int>(JsonSyntaxKind::INVALID_TOKEN), 19);
  EXPECT_EQ(json_syntax_kind_name(JsonSyntaxKind::LAST_), "__LAST");
}

}  // namespace
}  // namespace varno::json_lexer
