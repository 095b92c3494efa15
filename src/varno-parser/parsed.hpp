#pragma once
// `parse` turns a TOML text into its syntax tape plus parse errors. The result
// does not depend on the TOML version: version rules are checked later.

#include <string_view>
#include <vector>

#include "varno-lexer/lexer.hpp"
#include "varno-lexer/parse_error.hpp"
#include "varno-parser/tape.hpp"
#include "varno-parser/tape_marks.hpp"

namespace varno::parser {

struct Parsed {
  SyntaxTape tape;
  // Errors found while lexing (by position), followed by those the grammar
  // raised (as they were raised).
  std::vector<lexer::ParseError> errors;
  // A CR LF line break occurs; an automatic line ending then writes CR LF.
  bool has_crlf = false;
  // Comments, containers, KEYS nodes of the general rule and missing commas,
  // noted while the tape was written.
  TapeMarks marks;

  // Entry 0, the ROOT node.
  SyntaxElement root() const;
};

// Never fails as a whole: wrong input gives INVALID_TOKEN and ERROR entries and
// errors, and the tape's tokens always reproduce `text`. The tape views `text`,
// which must outlive it and be shorter than 4 GiB. A file's leading byte-order
// mark lies in the root's first WHITESPACE token.
Parsed parse(std::string_view text, lexer::TextStart start = lexer::TextStart::File,
             NotedMarks noted = NotedMarks::All);

}  // namespace varno::parser
