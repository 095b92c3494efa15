#pragma once
// The grammar of a TOML document, run over the parser's tokens.

#include "varno-parser/parser.hpp"

namespace varno::parser {

// Records the whole document as events, from the root's Start to its Finish.
void parse_root(Parser& parser);

}  // namespace varno::parser
