#pragma once
// The lexer: a TOML text to tokens that tile it, one error per rejected piece
// of text, the line starts and whether CR LF line breaks occur. It never fails
// and never stops early, and it does not depend on the TOML version.

#include <string_view>

#include "varno-lexer/lexed.hpp"

namespace varno::lexer {

// `text` must be shorter than 4 GiB: positions are 32-bit.
Lexed lex(std::string_view text);

}  // namespace varno::lexer
