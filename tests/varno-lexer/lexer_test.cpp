/*
 * Holds the lexer to its contract in three ways: a table of texts with their exact tokens and
 * errors, a property check over random texts, and a comparison of lookahead against plain lexing.
 * Tokens and errors carry byte offsets instead of text, so the table test passes each result
 * through a renderer that cuts the pieces back out of the source. Spaces and tabs get no token of
 * their own; they show as gaps between one token's end and the next one's start, and the checks
 * rebuild or inspect those gaps. Line starts and the CR LF flag are side results of the same pass
 * and are compared separately.
 */
#include "varno-lexer/lexer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace varno::lexer {
namespace {

// The tokens of `text` with the whitespace runs put back, as "KIND text" items,
// and the errors as "code text".
struct Rendered {
  // One item for each token or gap, in source order, without the closing EOF.
  std::vector<std::string> tokens;
  std::vector<std::string> errors;
};

// The text must be the one that was lexed, since the spans are offsets into it. A gap is labelled
// WHITESPACE whatever it holds, so a character the lexer dropped by mistake appears in the
// rendered item and fails the comparison.
Rendered render(std::string_view text, const Lexed& lexed) {
  Rendered out;
  // End of the previous token, which is where a gap would begin.
  std::uint32_t position = 0;
  for (const LexedToken& token : lexed.tokens) {
    // This comes before the EOF test so that blanks at the end of the text are rendered too: they
    // lie between the last real token and EOF.
    if (position < token.start) {
      out.tokens.push_back("WHITESPACE " + std::string(text.substr(position, token.start - position)));
    }
    // EOF is left out, which is why the empty text is expected to give an empty list although it
    // still has one token.
    if (token.kind != SyntaxKind::EOF_) {
      out.tokens.push_back(std::string(syntax_kind_name(token.kind)) + " " +
                           std::string(text.substr(token.start, token.end - token.start)));
    }
    position = token.end;
  }
  // An error is rendered from its own span and not from a token, because the two can differ: a
  // lone surrogate inside a string is reported on its three bytes while the string stays one
  // token.
  for (const LexError& error : lexed.errors) {
    out.errors.push_back(std::string(parse_error_code(error.kind)) + " " +
                         std::string(text.substr(error.span.start, error.span.length())));
  }
  return out;
}

// The expected lists use the renderer's item format, a name, one space, then the raw text, so a
// single blank is written as "WHITESPACE" followed by two spaces.
struct LexCase {
  std::string text;
  std::vector<std::string> tokens;
  std::vector<std::string> errors;
};

// Several rows pin down where a token stops when a first reading fails. "1.2.3" is no float as a
// whole, so the key 1 and a dot come first and 2.3 is then read as a float; "+1.2.3" cannot fall
// back to a key, so +1 is invalid, yet lexing still resumes at the dot. Leading zeros matter as
// well: 007 is a bare key, while 00.5 is a float.
TEST(Lexer, TokenRules) {
  // Rows with a NUL give the length explicitly, since a plain literal would end at that byte: 14
  // characters of prefix plus 2 of text make 16. In the multi-line strings, up to two quotes may
  // stand directly before the closing three, so a run of five closes the string and a run of six
  // makes the token invalid. A single-line string without its close ends before the line break,
  // which stays a token of its own; an unclosed multi-line string runs to the end of the text.
  const std::vector<LexCase> cases{
      {"", {}, {}},
      {"a\r\nb", {"BARE_KEY a", "LINE_BREAK \r\n", "BARE_KEY b"}, {}},
      {"a\rb", {"BARE_KEY a", "INVALID_TOKEN \r", "BARE_KEY b"}, {"invalid-line-break \r"}},
      {" \t x", {"WHITESPACE  \t ", "BARE_KEY x"}, {}},
      {"# c\r\n#d", {"COMMENT # c", "LINE_BREAK \r\n", "COMMENT #d"}, {}},
      {"#" + std::string(70, '-') + "\n", {"COMMENT #" + std::string(70, '-'), "LINE_BREAK \n"}, {}},
      {",.=[]{}", {"COMMA ,", "DOT .", "EQUAL =", "BRACKET_START [", "BRACKET_END ]", "BRACE_START {", "BRACE_END }"}, {}},
      // date-times
      {"1979-05-27T07:32:00Z", {"OFFSET_DATE_TIME 1979-05-27T07:32:00Z"}, {}},
      {"1979-05-27 07:32:00", {"LOCAL_DATE_TIME 1979-05-27 07:32:00"}, {}},
      {"1979-05-27", {"LOCAL_DATE 1979-05-27"}, {}},
      {"1979-05-27 # c", {"LOCAL_DATE 1979-05-27", "WHITESPACE  ", "COMMENT # c"}, {}},
      {"07:32:00.999", {"LOCAL_TIME 07:32:00.999"}, {}},
      {"1979-05-27x", {"INVALID_TOKEN 1979-05-27x"}, {"invalid-local-date-time 1979-05-27x"}},
      {"07:32:0x,y z", {"INVALID_TOKEN 07:32:0x,y", "WHITESPACE  ", "BARE_KEY z"}, {"invalid-local-time 07:32:0x,y"}},
      // special floats and booleans
      {"+inf -nan inf nan", {"FLOAT +inf", "WHITESPACE  ", "FLOAT -nan", "WHITESPACE  ", "FLOAT inf", "WHITESPACE  ", "FLOAT nan"}, {}},
      {"infinity trueish true false", {"BARE_KEY infinity", "WHITESPACE  ", "BARE_KEY trueish", "WHITESPACE  ", "BOOLEAN true", "WHITESPACE  ", "BOOLEAN false"}, {}},
      // a keyword ends at a brace, which key characters run past
      {"{a=false} inf} true{x trues}", {"BRACE_START {", "BARE_KEY a", "EQUAL =", "BOOLEAN false", "BRACE_END }", "WHITESPACE  ", "FLOAT inf", "BRACE_END }", "WHITESPACE  ", "BOOLEAN true", "BRACE_START {", "BARE_KEY x", "WHITESPACE  ", "BARE_KEY trues}"}, {}},
      // numbers
      {"1_000 0x1F 0o17 0b101 1.5e3", {"INTEGER_DEC 1_000", "WHITESPACE  ", "INTEGER_HEX 0x1F", "WHITESPACE  ", "INTEGER_OCT 0o17", "WHITESPACE  ", "INTEGER_BIN 0b101", "WHITESPACE  ", "FLOAT 1.5e3"}, {}},
      {"007", {"BARE_KEY 007"}, {}},
      {"0 12 3.25 00.5 9] 4}", {"INTEGER_DEC 0", "WHITESPACE  ", "INTEGER_DEC 12", "WHITESPACE  ", "FLOAT 3.25", "WHITESPACE  ", "FLOAT 00.5", "WHITESPACE  ", "INTEGER_DEC 9", "BRACKET_END ]", "WHITESPACE  ", "INTEGER_DEC 4", "BRACE_END }"}, {}},
      {"12. 1.5x 2024", {"BARE_KEY 12", "DOT .", "WHITESPACE  ", "BARE_KEY 1", "DOT .", "BARE_KEY 5x", "WHITESPACE  ", "INTEGER_DEC 2024"}, {}},
      {"-1 -01 - +0x1F", {"INTEGER_DEC -1", "WHITESPACE  ", "BARE_KEY -01", "WHITESPACE  ", "BARE_KEY -", "WHITESPACE  ", "INTEGER_HEX +0x1F"}, {}},
      {"+1x", {"INVALID_TOKEN +1x"}, {"invalid-number +1x"}},
      {"1.2.3", {"BARE_KEY 1", "DOT .", "FLOAT 2.3"}, {}},
      {"+1.2.3", {"INVALID_TOKEN +1", "DOT .", "FLOAT 2.3"}, {"invalid-number +1"}},
      {"1:2", {"INVALID_TOKEN 1:2"}, {"invalid-key 1:2"}},
      {"a.b 1.5", {"BARE_KEY a", "DOT .", "BARE_KEY b", "WHITESPACE  ", "FLOAT 1.5"}, {}},
      // "+" takes the next character whatever it is, a line break included
      {"+\nx = 1", {"INVALID_TOKEN +\nx", "WHITESPACE  ", "EQUAL =", "WHITESPACE  ", "INTEGER_DEC 1"}, {"invalid-token +\nx"}},
      {"+", {"INVALID_TOKEN +"}, {"invalid-token +"}},
      // bare keys
      {"${name} a{b} {x", {"BARE_KEY ${name}", "WHITESPACE  ", "BARE_KEY a{b}", "WHITESPACE  ", "BRACE_START {", "BARE_KEY x"}, {}},
      {"\u00e9t\u00e9 \u00a0", {"BARE_KEY \u00e9t\u00e9", "WHITESPACE  ", "BARE_KEY \u00a0"}, {}},
      {"a\u00d7b c", {"INVALID_TOKEN a\u00d7b", "WHITESPACE  ", "BARE_KEY c"}, {"invalid-key a\u00d7b"}},
      // other characters
      {"%abc def", {"INVALID_TOKEN %abc", "WHITESPACE  ", "BARE_KEY def"}, {"invalid-token %abc"}},
      {std::string("\0x", 2), {std::string("INVALID_TOKEN \0x", 16)}, {std::string("invalid-token \0x", 16)}},
      {"\x80z=\xFF", {"INVALID_TOKEN \x80z", "EQUAL =", "INVALID_TOKEN \xFF"}, {"invalid-token \x80z", "invalid-token \xFF"}},
      // A lone surrogate (its three-byte form) is rejected wherever it stands,
      // once, with the errors in source order; Hangul (ED 80..9F) is text.
      {"\xED\xA0\x80x = \"a\xED\xB0\x80\" # \xED\xBF\xBF\n'''\xED\xA0\x80'''\n\xED\x95\x9C = \"\xED\x95\x9C\" \"b",
       {"INVALID_TOKEN \xED\xA0\x80x", "WHITESPACE  ", "EQUAL =", "WHITESPACE  ", "BASIC_STRING \"a\xED\xB0\x80\"",
        "WHITESPACE  ", "COMMENT # \xED\xBF\xBF", "LINE_BREAK \n", "MULTI_LINE_LITERAL_STRING '''\xED\xA0\x80'''",
        "LINE_BREAK \n", "BARE_KEY \xED\x95\x9C", "WHITESPACE  ", "EQUAL =", "WHITESPACE  ",
        "BASIC_STRING \"\xED\x95\x9C\"", "WHITESPACE  ", "INVALID_TOKEN \"b"},
       {"invalid-token \xED\xA0\x80x", "invalid-token \xED\xB0\x80", "invalid-token \xED\xBF\xBF",
        "invalid-token \xED\xA0\x80", "invalid-basic-string \"b"}},
      // basic strings
      {"\"a\\\"b\" \"a\\\\\"", {"BASIC_STRING \"a\\\"b\"", "WHITESPACE  ", "BASIC_STRING \"a\\\\\""}, {}},
      {"\"abc\nx", {"INVALID_TOKEN \"abc", "LINE_BREAK \n", "BARE_KEY x"}, {"invalid-basic-string \"abc"}},
      {"\"\nb\"", {"BASIC_STRING \"\nb\""}, {}},
      {"\"ab", {"INVALID_TOKEN \"ab"}, {"invalid-basic-string \"ab"}},
      // long enough to be scanned in blocks: the escape and the close in later ones
      {"\"" + std::string(20, 'a') + "\\\"" + std::string(20, 'b') + "\" x",
       {"BASIC_STRING \"" + std::string(20, 'a') + "\\\"" + std::string(20, 'b') + "\"", "WHITESPACE  ", "BARE_KEY x"}, {}},
      {"\"" + std::string(33, 'a') + "\nx", {"INVALID_TOKEN \"" + std::string(33, 'a'), "LINE_BREAK \n", "BARE_KEY x"},
       {"invalid-basic-string \"" + std::string(33, 'a')}},
      {"\"\"\"a\n\"\"\"\"\"", {"MULTI_LINE_BASIC_STRING \"\"\"a\n\"\"\"\"\""}, {}},
      {"\"\"\"a\"\"\"\"\"\"", {"INVALID_TOKEN \"\"\"a\"\"\"\"\"\""}, {"invalid-multiline-basic-string \"\"\"a\"\"\"\"\"\""}},
      {"\"\"\"a\\\"\"\"\"", {"MULTI_LINE_BASIC_STRING \"\"\"a\\\"\"\"\""}, {}},
      {"\"\"\"a\"\"", {"INVALID_TOKEN \"\"\"a\"\""}, {"invalid-multiline-basic-string \"\"\"a\"\""}},
      {"\"\"\"a\\\\\"\"\" x", {"MULTI_LINE_BASIC_STRING \"\"\"a\\\\\"\"\"", "WHITESPACE  ", "BARE_KEY x"}, {}},
      {"\"\"\"\\\\\\\"\"\"\"\" x", {"MULTI_LINE_BASIC_STRING \"\"\"\\\\\\\"\"\"\"\"", "WHITESPACE  ", "BARE_KEY x"}, {}},
      // literal strings
      {"'a\\' 'b", {"LITERAL_STRING 'a\\'", "WHITESPACE  ", "INVALID_TOKEN 'b"}, {"invalid-literal-string 'b"}},
      {"'a\r\n", {"INVALID_TOKEN 'a", "LINE_BREAK \r\n"}, {"invalid-literal-string 'a"}},
      {"'''a'''''", {"MULTI_LINE_LITERAL_STRING '''a'''''"}, {}},
      {"'''a''''''", {"INVALID_TOKEN '''a''''''"}, {"invalid-multiline-literal-string '''a''''''"}},
      {"'''a\n", {"INVALID_TOKEN '''a\n"}, {"invalid-multiline-literal-string '''a\n"}},
  };
  for (const LexCase& c : cases) {
    // The same string is lexed and rendered, so the offsets fit.
    const Rendered rendered = render(c.text, lex(c.text));
    EXPECT_EQ(rendered.tokens, c.tokens) << c.text;
    EXPECT_EQ(rendered.errors, c.errors) << c.text;
  }
}

// Line starts are byte offsets just past each LF, with 0 always first, so even the empty text has
// one line.
TEST(Lexer, LineStartsAndCrLf) {
  const Lexed empty = lex("");
  ASSERT_EQ(empty.tokens.size(), 1u);
  EXPECT_EQ(empty.tokens[0].kind, SyntaxKind::EOF_);
  EXPECT_EQ(empty.line_starts, std::vector<std::uint32_t>{0});

  // The CR is at 1 and the LF at 2, so the second line starts at 3: the pair counts as one break.
  const Lexed crlf = lex("a\r\nb");
  EXPECT_TRUE(crlf.has_crlf);
  EXPECT_EQ(crlf.line_starts, (std::vector<std::uint32_t>{0, 3}));

  // Line feeds inside strings and swallowed by "+" start lines too; a CR LF
  // inside a string is no CR LF line break.
  const Lexed inside = lex("a = \"\"\"x\r\ny\"\"\"\n+\nz");
  // The line feeds are at 9 (in the string), 14 (after it) and 16 (taken by the plus sign), which
  // gives the starts 10, 15 and 17. The break at 14 is a bare LF, so the flag stays false.
  EXPECT_FALSE(inside.has_crlf);
  EXPECT_EQ(inside.line_starts, (std::vector<std::uint32_t>{0, 10, 15, 17}));
}

// Random texts built from pieces that exercise every rule: the tokens and their
// whitespace gaps tile the text, each error covers exactly one INVALID_TOKEN and
// each INVALID_TOKEN has its error, and the line starts follow every LF.
TEST(Lexer, TokensTileEveryText) {
  // Pieces are joined without separators, so neighbours combine into longer or broken tokens, such
  // as three single quotes in a row or 1 followed by a dot. Do not add a lone surrogate here:
  // inside a string or comment it gives an error without an INVALID_TOKEN, and the one-to-one
  // check below would fail.
  const std::vector<std::string> pieces{
      " ", "\t", "\n", "\r\n", "\r", "#", "# note", "=", ",", ".", "[", "]", "{", "}", "\"", "\"\"\"",
      "'", "'''", "\\", "\\\"", "a", "key", "-", "+", "0", "1", "1_0", "0x", "1e", "2024-01-02",
      "T", " 07:08:09", "07:08", ":", "Z", "inf", "nan", "true", "false", "\u00e9", "\U0001F600",
      "\xFF", std::string("\0", 1), "%", "$"};
  // A fixed seed makes each run test the same texts, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // From 0 to 23 pieces, so the empty text can occur as well.
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
    const Lexed lexed = lex(text);

    std::uint32_t position = 0;
    std::vector<text::Span> invalid;
    for (std::size_t i = 0; i < lexed.tokens.size(); ++i) {
      const LexedToken& token = lexed.tokens[i];
      // Tokens may touch but not overlap or go backwards.
      ASSERT_LE(position, token.start) << text;
      // Whatever lies between two tokens must be blanks; any other skipped character fails here.
      for (std::uint32_t j = position; j < token.start; ++j) {
        ASSERT_TRUE(text[j] == ' ' || text[j] == '\t') << text;
      }
      ASSERT_LE(token.start, token.end) << text;
      // Holds in both directions: the last token is EOF, and no earlier one is.
      ASSERT_EQ(token.kind == SyntaxKind::EOF_, i + 1 == lexed.tokens.size()) << text;
      if (token.kind == SyntaxKind::INVALID_TOKEN) invalid.push_back(token.span());
      position = token.end;
    }
    // Together with the next check this makes EOF an empty token at the very end of the text.
    ASSERT_EQ(position, text.size()) << text;
    ASSERT_EQ(lexed.tokens.back().start, text.size()) << text;
    // The counts are compared first because the loop after it indexes the errors by the position
    // of the invalid token. Equal spans at equal indexes also prove that the errors are in source
    // order.
    ASSERT_EQ(invalid.size(), lexed.errors.size()) << text;
    for (std::size_t i = 0; i < invalid.size(); ++i) ASSERT_EQ(invalid[i], lexed.errors[i].span) << text;

    // The expected starts come from a plain scan for LF that knows nothing of tokens. A CR alone
    // starts no line, and an LF at the end adds a start equal to the text size.
    std::vector<std::uint32_t> line_starts{0};
    for (std::uint32_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') line_starts.push_back(i + 1);
    }
    ASSERT_EQ(lexed.line_starts, line_starts) << text;
  }
}

// A lookahead started after any number of tokens reads the same tokens on to
// EOF (then EOF again) and leaves the lexer's errors and line starts as they
// would have been without it.
TEST(Lexer, LookaheadReadsOnWithoutKeeping) {
  // Mixes things that leave side results behind: line feeds inside both kinds of multi-line
  // string, a CR LF break, a stray control character, a lone CR and a surrogate inside a string.
  const std::string text =
      "a = \"\"\"\n\\x\n\"\"\"  # c\r\n\x01 b = '''\n'''\n\r[t]\n1__2 = \"\xED\xA0\x80\"\n";
  const Lexed whole = lex(text);
  // Stops one short of the token count, so at least EOF is still unread when the lookahead begins.
  for (std::size_t before = 0; before < whole.tokens.size(); ++before) {
    // A fresh lexer for each starting point, because reading moves it forward.
    Lexer lexer(text);
    std::vector<LexedToken> tokens;
    lexer.lex_into(tokens, before);
    LookaheadLexer ahead(lexer);
    // Runs one step past the last token; the index is then held at the last entry, so the extra
    // call must give EOF again.
    for (std::size_t i = before; i <= whole.tokens.size(); ++i) {
      const LexedToken token = ahead.next();
      const LexedToken& expected = whole.tokens[std::min(i, whole.tokens.size() - 1)];
      EXPECT_EQ(token.span(), expected.span()) << before << " " << i;
      EXPECT_EQ(token.kind, expected.kind) << before << " " << i;
      EXPECT_EQ(token.has_backslash, expected.has_backslash) << before << " " << i;
    }
    // The original lexer now reads the rest in batches of four until it reports that nothing is
    // left. Had the lookahead moved it or recorded anything in it, the side results below would
    // differ from those of the undisturbed run.
    while (lexer.lex_into(tokens, 4)) {
    }
    EXPECT_EQ(lexer.take_line_starts(), whole.line_starts) << before;
    EXPECT_EQ(lexer.take_errors().size(), whole.errors.size()) << before;
    EXPECT_EQ(lexer.has_crlf(), whole.has_crlf) << before;
  }
}

}  // namespace
}  // namespace varno::lexer
