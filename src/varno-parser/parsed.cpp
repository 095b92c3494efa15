#include "varno-parser/parsed.hpp"

#include "platform/internal_error.hpp"
#include "varno-lexer/lexer.hpp"
#include "varno-parser/grammar.hpp"
#include "varno-parser/parser.hpp"

namespace varno::parser {

SyntaxElement Parsed::root() const {
  if (tape.size() == 0 || tape.entry(0).kind != SyntaxKind::ROOT) {
    platform::internal_failure("a TOML parse always produces a root node");
  }
  return tape.element(0);
}

// The lexer runs ahead of the grammar as far as it looks; the root's finish
// has read up to EOF, so the lexer's line starts and errors are complete.
Parsed parse(std::string_view text, lexer::TextStart start, NotedMarks noted) {
  Parser parser(text, start);
  parser.marks().noted = noted;
  parse_root(parser);
  lexer::Lexer& lexer = parser.window().lexer();
  SyntaxTape tape = parser.finish(text::LineIndex(text, lexer.take_line_starts()));

  const std::vector<lexer::LexError> lex_errors = lexer.take_errors();
  std::vector<lexer::ParseError> errors;
  errors.reserve(lex_errors.size() + parser.errors().size());
  for (const lexer::LexError& error : lex_errors) errors.push_back({error.span, error.kind});
  errors.insert(errors.end(), parser.errors().begin(), parser.errors().end());
  return Parsed{std::move(tape), std::move(errors), lexer.has_crlf(), std::move(parser.marks())};
}

}  // namespace varno::parser
