#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tape_check.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::parser {
namespace {

using lexer::ParseError;
using lexer::ParseErrorKind;
using testing::check_tape;

Parsed parse_sound(const std::string& text) {
  Parsed parsed = parse(text);
  const auto problems = check_tape(parsed, text);
  EXPECT_TRUE(problems.empty()) << text.substr(0, 200) << "\n" << problems.front();
  return parsed;
}

std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

struct ErrorCase {
  ParseErrorKind kind;
  const char* code;
  const char* message;
  // An input that raises the kind and the span it gets; none for the kinds that
  // no rule raises.
  std::optional<std::string> input;
  text::Span span;
};

// Every kind with its code and message, and an input for each kind a rule raises.
TEST(ParseErrors, EachKindWithItsCodeMessageAndSpan) {
  const std::string deep = "a = " + repeated("[", 129) + repeated("]", 129);
  const std::string long_key = repeated("k.", 128) + "k = 1";
  const std::vector<ErrorCase> cases{
      {ParseErrorKind::InvalidKey, "invalid-key", "invalid key", "a:b = 1", {0, 3}},
      {ParseErrorKind::InvalidBasicString, "invalid-basic-string", "invalid basic string", "a = \"x", {4, 6}},
      {ParseErrorKind::InvalidLiteralString, "invalid-literal-string", "invalid literal string", "a = 'x\n", {4, 6}},
      {ParseErrorKind::InvalidMultilineBasicString, "invalid-multiline-basic-string",
       "invalid multi-line basic strings", "a = \"\"\"x", {4, 8}},
      {ParseErrorKind::InvalidMultilineLiteralString, "invalid-multiline-literal-string",
       "invalid multi-line literal strings", "a = '''x''''''", {4, 14}},
      {ParseErrorKind::InvalidNumber, "invalid-number", "invalid number", "a = +1x", {4, 7}},
      {ParseErrorKind::InvalidOffsetDateTime, "invalid-offset-date-time", "invalid offset date-time", {}, {}},
      {ParseErrorKind::InvalidLocalDateTime, "invalid-local-date-time", "invalid local date-time",
       "a = 1979-05-27x", {4, 15}},
      {ParseErrorKind::InvalidLocalDate, "invalid-local-date", "invalid local date", {}, {}},
      {ParseErrorKind::InvalidLocalTime, "invalid-local-time", "invalid local time", "a = 07:32:0x", {4, 12}},
      {ParseErrorKind::InvalidLineBreak, "invalid-line-break", "invalid line break", "a = 1\r", {5, 6}},
      {ParseErrorKind::InvalidToken, "invalid-token", "invalid token", "a = %", {4, 5}},
      // Every header's body runs to the next "[" or the end, so no line after a
      // header is left over to be an unknown line.
      {ParseErrorKind::UnknownLine, "unknown-line", "unknown line", {}, {}},
      {ParseErrorKind::ExpectedKey, "expected-key", "expected key", "= 1", {0, 1}},
      {ParseErrorKind::ExpectedValue, "expected-value", "expected value", "a = b", {4, 5}},
      {ParseErrorKind::ExpectedEqual, "expected-equal", "expected '='", "a 1", {2, 3}},
      {ParseErrorKind::ExpectedBracketEnd, "expected-bracket-end", "expected ']'", "[t\n", {2, 3}},
      {ParseErrorKind::ExpectedDoubleBracketEnd, "expected-double-bracket-end", "expected ']]'", "[[a] x", {3, 4}},
      {ParseErrorKind::ExpectedBraceEnd, "expected-brace-end", "expected '}'", "a = {b = 1", {10, 10}},
      {ParseErrorKind::ExpectedLineBreak, "expected-line-break", "expected line break", "[t] a = 1", {4, 5}},
      {ParseErrorKind::ForbiddenKeysLastPeriod, "forbidden-keys-last-period", "forbidden last period in keys",
       "a. = 1", {3, 4}},
      {ParseErrorKind::RecursionLimitExceeded, "recursion-limit-exceeded", "maximum nesting depth exceeded", deep,
       {132, 134}},
      {ParseErrorKind::RecursionLimitExceeded, "recursion-limit-exceeded", "maximum nesting depth exceeded",
       long_key, {0, 257}},
  };
  std::vector<bool> seen(lexer::kParseErrorKindCount, false);
  for (const ErrorCase& c : cases) {
    seen[static_cast<std::size_t>(c.kind)] = true;
    EXPECT_EQ(lexer::parse_error_code(c.kind), c.code);
    EXPECT_EQ(lexer::parse_error_message(c.kind), c.message);
    if (!c.input) continue;
    const Parsed parsed = parse_sound(*c.input);
    EXPECT_NE(std::find(parsed.errors.begin(), parsed.errors.end(), ParseError{c.span, c.kind}),
              parsed.errors.end())
        << c.code << " for " << c.input->substr(0, 40);
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), lexer::kParseErrorKindCount);
}

TEST(ParseErrors, LexerErrorsComeFirst) {
  const Parsed parsed = parse_sound("a 1\nb = \"x\n");
  const std::vector<ParseError> expected{
      {{8, 10}, ParseErrorKind::InvalidBasicString},
      {{2, 3}, ParseErrorKind::ExpectedEqual},
      {{8, 10}, ParseErrorKind::ExpectedValue},
  };
  EXPECT_EQ(parsed.errors, expected);
}

// The spans of "expected-value" for each way a value goes missing.
TEST(ParseErrors, MissingValueSpans) {
  const std::vector<std::pair<std::string, text::Span>> cases{
      {"a = ", {4, 4}},
      {"a =\n", {3, 4}},
      {"a = # c", {2, 3}},
      {"a # c", {0, 1}},
      {"a = ] x", {4, 7}},
  };
  for (const auto& [text, span] : cases) {
    const Parsed parsed = parse_sound(text);
    ASSERT_FALSE(parsed.errors.empty()) << text;
    EXPECT_EQ(parsed.errors.back(), (ParseError{span, ParseErrorKind::ExpectedValue})) << text;
  }
}

TEST(Nesting, ArraysAndInlineTablesParseTo128Levels) {
  const Parsed deepest = parse_sound("a = " + repeated("[", 128) + repeated("]", 128));
  EXPECT_TRUE(deepest.errors.empty());
  const Parsed mixed = parse_sound("a = " + repeated("[{b = ", 64) + "1" + repeated("}]", 64));
  EXPECT_TRUE(mixed.errors.empty());

  // The 129th level is swallowed whole into one INVALID_TOKEN node.
  const Parsed over = parse_sound("a = " + repeated("{b = [", 64) + "{c = 1}" + repeated("]}", 64) + "\nd = 2");
  ASSERT_EQ(over.errors.size(), 1u);
  EXPECT_EQ(over.errors[0].kind, ParseErrorKind::RecursionLimitExceeded);
  const std::uint32_t brace = 4 + 64 * 6;
  EXPECT_EQ(over.errors[0].span, (text::Span{brace, brace + 7}));
  const auto entries = over.tape.entries();
  const auto invalid = std::find_if(entries.begin(), entries.end(), [&](const TapeEntry& e) {
    return e.kind == SyntaxKind::INVALID_TOKEN && !e.is_token();
  });
  ASSERT_NE(invalid, entries.end());
  EXPECT_EQ(over.tape.span(static_cast<std::uint32_t>(invalid - entries.begin())), (text::Span{brace, brace + 7}));
}

// A key of more than 128 parts is refused at the key: one error, and its parts
// stay in the tape under an INVALID_TOKEN node in place of KEYS.
TEST(Nesting, KeysOfMoreThan128PartsAreRefused) {
  const Parsed fits = parse_sound(repeated("a.", 127) + "a = 1\n[" + repeated("b.", 127) + "b]\n");
  EXPECT_TRUE(fits.errors.empty());

  const std::string header = repeated("'b'.", 128);
  for (const std::string& text :
       {repeated("a.", 128) + "a = 1", std::string("[").append(header).append("b]\n"),
        repeated("1.2 . ", 64) + "3 = 1"}) {
    const Parsed parsed = parse_sound(text);
    ASSERT_EQ(parsed.errors.size(), 1u) << text;
    EXPECT_EQ(parsed.errors[0].kind, ParseErrorKind::RecursionLimitExceeded) << text;
    const auto entries = parsed.tape.entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const TapeEntry& e) { return e.kind == SyntaxKind::KEYS; }),
              0)
        << text;
  }
}

// A megabyte of dotted key or of brackets parses in linear time with a bounded
// stack and gives a clear error.
TEST(Nesting, MegabyteInputsSurvive) {
  const std::size_t size = 1 << 20;
  const std::vector<std::string> texts{
      repeated("a.", size / 2) + "a = 1",
      repeated("[", size),
      "a = " + repeated("[", size),
      "a = " + repeated("{b = ", size / 5),
      // Long runs of comment lines, which the grammar looks across.
      repeated("# c\n", size / 4) + "x",
      "a = [\n" + repeated("# c\n", size / 4) + "1,\n" + repeated("# c\n", size / 4) + "=",
  };
  for (const std::string& text : texts) {
    const Parsed parsed = parse_sound(text);
    EXPECT_FALSE(parsed.errors.empty());
  }
}

// The tape's shape with each run of comment lines squashed to its first lines,
// then the errors with the text they cover: a run of any length gives the same.
std::string squashed_shape(const Parsed& parsed, std::string_view text) {
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < parsed.tape.size(); ++i) {
    const TapeEntry e = parsed.tape.entry(i);
    std::string line = std::to_string(e.depth) + " " + std::string(lexer::syntax_kind_name(e.kind));
    const bool trivia = e.is_token() && (e.kind == SyntaxKind::COMMENT || e.kind == SyntaxKind::LINE_BREAK ||
                                         e.kind == SyntaxKind::WHITESPACE);
    const auto recent = lines.end() - std::min<std::ptrdiff_t>(std::ssize(lines), 3);
    if (trivia && std::find(recent, lines.end(), line) != lines.end()) continue;
    lines.push_back(std::move(line));
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  for (const ParseError& error : parsed.errors) {
    out += std::string(lexer::parse_error_code(error.kind)) + " " +
           testing::quote(text.substr(error.span.start, std::min<std::uint32_t>(error.span.end - error.span.start, 40))) + "\n";
  }
  return out;
}

// Runs of comment lines far longer than the parser keeps tokens for (it reads
// past them without keeping them, then cuts them again) lead, dangle and end
// bodies exactly as short runs do, in every place the grammar looks across one.
TEST(Nesting, LongCommentRunsAreReadLikeShortOnes) {
  const std::vector<std::string> shapes{
      "@",
      "@a = 1\n",
      "a = 1\n@\n[t]\n@[u]\nb = 2\n@",
      "@[[t]]\n@[ [t]]\n",
      "a = [\n@1,\n@]\n",
      "a = [\n@b]\n",
      "a = [1\n@, 2]\n",
      "a = {\n@}\n",
      "@x",
  };
  const auto with_runs = [](const std::string& shape, std::size_t lines) {
    std::string run;
    for (std::size_t i = 0; i < lines; ++i) run += i % 2 == 0 ? "# c\n" : "  #\t\r\n";
    std::string text;
    for (const char c : shape) {
      if (c == '@') {
        text += run;
      } else {
        text += c;
      }
    }
    return text;
  };
  for (const std::string& shape : shapes) {
    const std::string short_text = with_runs(shape, 3);
    const std::string long_text = with_runs(shape, 70001);
    EXPECT_TRUE(squashed_shape(parse_sound(long_text), long_text) ==
                squashed_shape(parse_sound(short_text), short_text))
        << shape;
  }
}

TEST(Parsed, HasCrLfTellsTheLineBreaks) {
  EXPECT_TRUE(parse_sound("a = 1\r\nb = 2\n").has_crlf);
  EXPECT_FALSE(parse_sound("a = 1\nb = \"\"\"\r\n\"\"\"\n").has_crlf);
}

}  // namespace
}  // namespace varno::parser
