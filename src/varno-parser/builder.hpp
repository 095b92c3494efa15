#pragma once
// The tape builder: turns the grammar's events and the lexer's tokens into the
// syntax tape, writing whitespace where it belongs.

#include <span>

#include "varno-lexer/lexed.hpp"
#include "varno-parser/event.hpp"
#include "varno-parser/parser.hpp"
#include "varno-parser/tape.hpp"

namespace varno::parser {

SyntaxTape build_tape(text::LineIndex line_index, const lexer::Lexed& lexed,
                      std::span<const Event> events, std::span<const SplitToken> split_tokens);

}  // namespace varno::parser
