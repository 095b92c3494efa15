#pragma once
// The lexer cuts a TOML text into tokens covering every byte, records an error
// for each stretch it rejects, notes where lines begin and whether any line
// ends in CR LF. It never fails and never stops early, and it does not depend
// on the TOML version.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

class LookaheadLexer;

// Cuts a text into tokens on demand, a batch at a time: a parser that looks
// ahead no further than it needs can drop the tokens it has consumed, so the
// whole token list never exists at once. `text` must be shorter than 4 GiB
// (positions are 32-bit) and outlive the lexer.
class Lexer {
 public:
  explicit Lexer(std::string_view text, TextStart start = TextStart::File);
  ~Lexer();
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  // Appends the next `count` tokens to `out`, fewer when the text ends first:
  // its last token is the empty EOF at the end. False once EOF is out, and
  // from then on nothing is appended.
  bool lex_into(std::vector<LexedToken>& out, std::size_t count);
  // The same into room the caller made, which need hold nothing yet: how many
  // tokens went in (fewer than `count` once EOF is in, none after).
  std::size_t lex_into(LexedToken* out, std::size_t count);

  // Once EOF is out: the errors in source order, 0 then the offset after every
  // LF, and whether a CR LF pair was read as a LINE_BREAK.
  std::vector<LexError> take_errors();
  std::vector<std::uint32_t> take_line_starts();
  bool has_crlf() const;

 private:
  friend class LookaheadLexer;
  class Scanner;
  std::unique_ptr<Scanner> scanner_;
};

// Cuts the tokens after those a Lexer has handed out so far, keeping none of
// what the Lexer keeps (errors, line starts): a parser can see what lies far
// ahead without holding every token on the way, and have the Lexer cut those
// again when it gets there. `from` need not outlive it.
class LookaheadLexer {
 public:
  explicit LookaheadLexer(const Lexer& from);
  ~LookaheadLexer();
  LookaheadLexer(const LookaheadLexer&) = delete;
  LookaheadLexer& operator=(const LookaheadLexer&) = delete;

  // The next token; the empty EOF at the end of the text, then EOF again.
  LexedToken next();

 private:
  class Scanner;
  std::unique_ptr<Scanner> scanner_;
};

// The whole text at once.
Lexed lex(std::string_view text, TextStart start = TextStart::File);

}  // namespace varno::lexer
