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

Parsed parse(std::string_view text, lexer::TextStart start) {
  lexer::Lexed lexed = lexer::lex(text, start);
  Parser parser(text, lexed);
  parse_root(parser);
  SyntaxTape tape = parser.finish(text::LineIndex(text, std::move(lexed.line_starts)));

  std::vector<lexer::ParseError> errors;
  errors.reserve(lexed.errors.size() + parser.errors().size());
  for (const lexer::LexError& error : lexed.errors) errors.push_back({error.span, error.kind});
  errors.insert(errors.end(), parser.errors().begin(), parser.errors().end());
  return Parsed{std::move(tape), std::move(errors), lexed.has_crlf};
}

}  // namespace varno::parser
