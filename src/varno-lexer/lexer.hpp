#pragma once
// The lexer cuts a TOML text into tokens covering every byte, records an error
// for each stretch it rejects, notes where lines begin and whether any line
// ends in CR LF. It never fails
// and never stops early, and it does not depend on the TOML version.

#include <string_view>

#include "varno-lexer/lexed.hpp"

namespace varno::lexer {

// `text` must be shorter than 4 GiB: positions are 32-bit.
Lexed lex(std::string_view text);

}  // namespace varno::lexer
