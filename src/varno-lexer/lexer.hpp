#pragma once
// The lexer cuts a TOML text into tokens covering every byte, records an error
// for each stretch it rejects, notes where lines begin and whether any line
// ends in CR LF. It never fails and never stops early, and it does not depend
// on the TOML version.

#include <string_view>

#include "varno-lexer/lexed.hpp"

namespace varno::lexer {

// U+FEFF in UTF-8. Some editors write it as the first character of a file to
// mark the encoding; it is not part of the document there.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where a text comes from. Only a whole file can open with a byte-order mark;
// a piece cut out of a document (a directive comment's content) is read with
// every character it holds.
enum class TextStart : bool { File, Embedded };

// True when a text read as a file opens with a byte-order mark. The lexer then
// starts the leading WHITESPACE run with the mark, so no rule ever sees it.
constexpr bool opens_with_byte_order_mark(std::string_view text, TextStart start) {
  return start == TextStart::File && text.starts_with(kByteOrderMark);
}

// `text` must be shorter than 4 GiB: positions are 32-bit.
Lexed lex(std::string_view text, TextStart start = TextStart::File);

}  // namespace varno::lexer
