#pragma once
// `parse`: a TOML text to its syntax tape and parse errors. The same text gives
// the same tape and errors under every TOML version.

#include <string_view>
#include <vector>

#include "varno-lexer/parse_error.hpp"
#include "varno-parser/tape.hpp"

namespace varno::parser {

struct Parsed {
  SyntaxTape tape;
  // The lexer's errors in source order, then the grammar's in the order raised.
  std::vector<lexer::ParseError> errors;
  // A CR LF line break occurs; an automatic line ending then writes CR LF.
  bool has_crlf = false;

  // Entry 0, the ROOT node.
  SyntaxElement root() const;
};

// Never fails as a whole: wrong input gives INVALID_TOKEN and ERROR entries and
// errors, and the tape's tokens always reproduce `text`. The tape views `text`,
// which must outlive it and be shorter than 4 GiB.
Parsed parse(std::string_view text);

}  // namespace varno::parser
