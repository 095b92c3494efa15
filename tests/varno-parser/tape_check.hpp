#pragma once
// Test support: the syntax tape's invariants as a checker, and a dump of a
// tape (kind, span, nesting, token texts) with its errors for golden files.

#include <string>
#include <string_view>
#include <vector>

#include "varno-parser/parsed.hpp"

namespace varno::parser::testing {

// Every broken invariant of `parsed` (the result of parsing `text`), one line
// each; empty when the tape is sound.
std::vector<std::string> check_tape(const Parsed& parsed, std::string_view text);

// One line per entry, indented by nesting: "KIND start..end", tokens followed by
// their quoted text; then one line per parse error: "error code start..end".
std::string dump_tape(const Parsed& parsed);

// A token text quoted, with line breaks, tabs, quotes, backslashes and bytes
// outside printable ASCII escaped.
std::string quote(std::string_view text);

}  // namespace varno::parser::testing
