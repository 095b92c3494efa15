// The token rules. Each rule starts at the first character of a token and ends
// with a token of some kind or with an INVALID_TOKEN and its error.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/internal_error.hpp"
#include "platform/unicode.hpp"
#include "varno-lexer/char_class.hpp"
#include "varno-lexer/cursor.hpp"
#include "varno-lexer/lexer.hpp"
#include "varno-lexer/literal_patterns.hpp"

namespace varno::lexer {
namespace {

// The number patterns in the order the number rule tries them.
struct NumberPattern {
  bool (*matches)(std::string_view);
  SyntaxKind kind;
};

constexpr std::array<NumberPattern, 5> kNumberPatterns{{
    {matches_float, SyntaxKind::FLOAT},
    {matches_integer_bin, SyntaxKind::INTEGER_BIN},
    {matches_integer_oct, SyntaxKind::INTEGER_OCT},
    {matches_integer_hex, SyntaxKind::INTEGER_HEX},
    {matches_integer_dec, SyntaxKind::INTEGER_DEC},
}};

const NumberPattern* match_number(std::string_view word) {
  for (const auto& pattern : kNumberPatterns) {
    if (pattern.matches(word)) return &pattern;
  }
  return nullptr;
}

// The offset of the first of `Bytes` at or after `offset`, or the end of the
// text. Comments and strings are scanned sixteen or eight bytes at a time. In
// an eight-byte word's mask the lowest flagged byte is always a true match (a
// false flag needs a borrow from a matching byte below it), so on a
// little-endian machine the match is read off the mask instead of walked to.
template <unsigned char... Bytes>
[[gnu::always_inline]] inline std::uint32_t find_any(std::string_view text, std::uint32_t offset) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const auto has_byte = [](std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return (x - kOnes) & ~x & kHighs;
  };
  const auto size = static_cast<std::uint32_t>(text.size());
#if defined(__SSE2__)
  // Sixteen bytes at a time where the machine compares them at once: a
  // string or comment of a few dozen bytes then takes a step or two.
  while (size - offset >= 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + offset));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
    if (const int mask = _mm_movemask_epi8(found)) {
      return offset + static_cast<std::uint32_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
    offset += 16;
  }
#endif
  while (size - offset >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + offset, sizeof word);
    if (const std::uint64_t found = (has_byte(word, Bytes) | ...)) {
      if constexpr (std::endian::native == std::endian::little) {
        return offset + static_cast<std::uint32_t>(std::countr_zero(found)) / 8;
      }
      break;
    }
    offset += 8;
  }
  while (offset < size && ((static_cast<unsigned char>(text[offset]) != Bytes) && ...)) ++offset;
  return offset;
}

// The end of the run of ASCII bare-key characters from `offset` on: the first
// other byte, or the end of the text. Four bytes are looked at per check of
// the end, as keys run to a few bytes and the check cost as much as the byte.
[[gnu::always_inline]] inline std::uint32_t bare_key_ascii_end(std::string_view text, std::uint32_t offset) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const auto* at = begin + offset;
  const auto from = [begin](const unsigned char* byte) { return static_cast<std::uint32_t>(byte - begin); };
  for (; end - at >= 4; at += 4) {
    if (!has_class(at[0], kBareKeyAscii)) return from(at);
    if (!has_class(at[1], kBareKeyAscii)) return from(at + 1);
    if (!has_class(at[2], kBareKeyAscii)) return from(at + 2);
    if (!has_class(at[3], kBareKeyAscii)) return from(at + 3);
  }
  while (at != end && has_class(*at, kBareKeyAscii)) ++at;
  return from(at);
}

}  // namespace

namespace scan {

// `kKeep` false: a scanner that only looks ahead from an offset where another
// one stopped; it records neither errors nor line starts, which that other
// scanner records when it cuts the same tokens.
template <bool kKeep>
class ScannerOf {
 public:
  ScannerOf(std::string_view text, TextStart start)
    requires kKeep
      : cursor_(text) {
    if (opens_with_byte_order_mark(text, start)) leading_byte_order_mark();
  }
  ScannerOf(std::string_view text, std::uint32_t offset)
    requires(!kKeep)
      : cursor_(text, offset) {}

  // Writes up to `count` tokens into the room at `out`, fewer when EOF goes
  // in; how many it wrote.
  std::size_t lex_into(LexedToken* out, std::size_t count) {
    return static_cast<std::size_t>(lex_range(out, out + count) - out);
  }

  // Appends tokens to `out` until it has `count` more or EOF went in.
  bool lex_into(std::vector<LexedToken>& out, std::size_t count) {
    if (done_ || count == 0) return !done_;
    // The tokens are written straight into room made for them, then the room
    // left over is cut off.
    const std::size_t before = out.size();
    out.resize(before + count);
    LexedToken* const end = lex_range(out.data() + before, out.data() + before + count);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return !done_;
  }

  // The next token; EOF again once it went out.
  LexedToken next_token() {
    LexedToken token;
    if (lex_range(&token, &token + 1) == &token) return {cursor_.size(), cursor_.size(), SyntaxKind::EOF_, false};
    return token;
  }

  // Where the next token starts (the bytes before it are cut).
  std::uint32_t offset() const { return cursor_.offset(); }
  std::string_view text() const { return cursor_.text(); }

  std::vector<LexError> take_errors() { return std::move(errors_); }
  std::vector<std::uint32_t> take_line_starts() { return cursor_.take_line_starts(); }
  bool has_crlf() const { return cursor_.has_crlf(); }

 private:
  // Fills the room from `next` to `limit`, less when EOF goes in; the end of
  // what was written.
  LexedToken* lex_range(LexedToken* next, LexedToken* const limit) {
    next_ = next;
    limit_ = limit;
    while (next_ != limit && !cursor_.at_end()) scan_token();
    if (next_ != limit && !done_) {
      *next_++ = {cursor_.size(), cursor_.size(), SyntaxKind::EOF_, false};
      done_ = true;
      if constexpr (kKeep) report_surrogate_forms();
    }
    LexedToken* const end = next_;
    next_ = nullptr;
    return end;
  }

  [[gnu::always_inline]] void scan_token() {
    start_ = cursor_.offset();
    const unsigned char c = cursor_.next();
    switch (c) {
      case ' ':
      case '\t':
        whitespace();
        return;
      case '\n':
        cursor_.consume_byte();
        push(SyntaxKind::LINE_BREAK);
        return;
      case '\r':
        carriage_return();
        return;
      case '#':
        cursor_.move_to(find_any<'\n', '\r'>(cursor_.text(), start_ + 1));
        push(SyntaxKind::COMMENT);
        return;
      case ',':
        single(SyntaxKind::COMMA);
        skip_blanks();
        return;
      case '.':
        single(SyntaxKind::DOT);
        return;
      case '=':
        single(SyntaxKind::EQUAL);
        skip_blanks();
        return;
      case '[':
        single(SyntaxKind::BRACKET_START);
        return;
      case ']':
        single(SyntaxKind::BRACKET_END);
        take_line_feed();
        return;
      case '{':
        single(SyntaxKind::BRACE_START);
        skip_blanks();
        return;
      case '}':
        single(SyntaxKind::BRACE_END);
        return;
      case '"':
        basic_string();
        return;
      case '\'':
        literal_string();
        return;
      case '+':
        plus();
        return;
      case '-':
        minus();
        return;
      default:
        break;
    }
    if (is_digit(c)) {
      plain_number();
    } else if (c < 0x80) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_') {
        plain_word();
      } else {
        other(1);  // other punctuation and control characters
      }
    } else {
      const auto decoded = platform::decode_utf8(cursor_.text(), start_);
      if (decoded.well_formed && decoded.code_point >= 0xA0) {
        word(decoded.length);
      } else {
        other(decoded.length);  // U+0080 to U+009F, or bytes that are not UTF-8
      }
    }
  }

  // --- results

  // A token that holds no backslash to tell: every one but the strings that
  // `push_escapable` writes (the flag is clear whenever those are done).
  [[gnu::always_inline]] void push(SyntaxKind kind) {
    // Filled in place: a token assembled on the stack and copied as a whole
    // stalls on the narrow stores it is made of.
    LexedToken& token = *next_++;
    token.start = start_;
    token.end = cursor_.offset();
    token.kind = kind;
    token.has_backslash = false;
  }

  // A token after a rule that may have seen a backslash in a basic string.
  void push_escapable(SyntaxKind kind) {
    LexedToken& token = *next_++;
    token.start = start_;
    token.end = cursor_.offset();
    token.kind = kind;
    token.has_backslash = backslash_;
    backslash_ = false;
  }

  void fail(ParseErrorKind kind) {
    push_escapable(SyntaxKind::INVALID_TOKEN);
    if constexpr (kKeep) errors_.push_back({{start_, cursor_.offset()}, kind});
  }

  // A lone surrogate of a host string reaches the text as its three-byte
  // form (platform::utf8_from_utf16). Where it starts a token it is rejected
  // like any ill-formed byte; inside a string or comment, which take any byte,
  // it gets an "invalid-token" error of its own here, merged into the errors
  // in source order, so that no road reads such a text as a document.
  void report_surrogate_forms() {
    const std::string_view text = cursor_.text();
    std::vector<LexError> found;
    std::size_t next_error = 0;
    for (const char* at = static_cast<const char*>(std::memchr(text.data(), 0xED, text.size())); at != nullptr;) {
      const auto offset = static_cast<std::uint32_t>(at - text.data());
      std::size_t after = offset + 1;
      if (platform::is_surrogate_form(text, offset)) {
        while (next_error < errors_.size() && errors_[next_error].span.end <= offset) ++next_error;
        const bool rejected = next_error < errors_.size() && errors_[next_error].span.start <= offset;
        const auto end = static_cast<std::uint32_t>(offset + platform::kSurrogateFormLength);
        if (!rejected) found.push_back({{offset, end}, ParseErrorKind::InvalidToken});
        after = end;
      }
      at = after < text.size() ? static_cast<const char*>(std::memchr(text.data() + after, 0xED, text.size() - after))
                               : nullptr;
    }
    if (found.empty()) return;
    std::vector<LexError> merged;
    merged.reserve(errors_.size() + found.size());
    std::merge(errors_.begin(), errors_.end(), found.begin(), found.end(), std::back_inserter(merged),
               [](const LexError& a, const LexError& b) { return a.span.start < b.span.start; });
    errors_ = std::move(merged);
  }

  // --- scanning helpers

  bool delimiter_or_end(std::uint32_t offset) const {
    return offset >= cursor_.size() || is_delimiter(cursor_.byte_at(offset));
  }

  // The end of the word that starts at `offset`: the first word stop or the end.
  std::uint32_t word_end(std::uint32_t offset) const {
    while (offset < cursor_.size() && !is_word_stop(cursor_.byte_at(offset))) ++offset;
    return offset;
  }

  // Consumes up to, not including, the next delimiter.
  void skip_to_delimiter() {
    std::uint32_t offset = cursor_.offset();
    while (offset < cursor_.size() && !is_delimiter(cursor_.byte_at(offset))) ++offset;
    cursor_.move_to(offset);
  }

  std::string_view text_between(std::uint32_t start, std::uint32_t end) const {
    return cursor_.text().substr(start, end - start);
  }

  // "inf" or "nan" at `offset`, followed by a delimiter or the end.
  bool special_float_at(std::uint32_t offset) const {
    return (cursor_.spells(offset, "inf") || cursor_.spells(offset, "nan")) &&
           delimiter_or_end(offset + 3);
  }

  // --- rules

  void single(SyntaxKind kind) {
    cursor_.move_to(start_ + 1);
    push(kind);
  }

  // Consumes the spaces and tabs from `offset` on as the rest of one
  // WHITESPACE run.
  void whitespace_from(std::uint32_t offset) {
    while (cursor_.byte_at(offset) == ' ' || cursor_.byte_at(offset) == '\t') ++offset;
    cursor_.move_to(offset);
  }

  void whitespace() { whitespace_from(start_ + 1); }

  // A line feed right after a token, taken with it where there is room:
  // mostly a string or "]" ends its line.
  [[gnu::always_inline]] void take_line_feed() {
    if (cursor_.next() == '\n' && next_ != limit_) {
      start_ = cursor_.offset();
      cursor_.consume_byte();
      push(SyntaxKind::LINE_BREAK);
    }
  }

  // The same for a value, which a "," and its blanks may follow instead.
  [[gnu::always_inline]] void take_separator() {
    const unsigned char c = cursor_.next();
    if (next_ == limit_) return;
    if (c == '\n') {
      start_ = cursor_.offset();
      cursor_.consume_byte();
      push(SyntaxKind::LINE_BREAK);
    } else if (c == ',') {
      start_ = cursor_.offset();
      single(SyntaxKind::COMMA);
      skip_blanks();
    }
  }

  // The spaces and tabs right after a token, taken with it: mostly one space
  // after a key, "=", "," or "{", which would otherwise take a scan of its own.
  // The next scan starts after them as it would after the run.
  [[gnu::always_inline]] void skip_blanks() {
    const unsigned char c = cursor_.next();
    if (c == ' ' || c == '\t') whitespace_from(cursor_.offset() + 1);
  }

  // The mark and any spaces or tabs after it form the text's first WHITESPACE
  // run: trivia to every reader, and still in the tape byte for byte.
  void leading_byte_order_mark() {
    start_ = 0;
    whitespace_from(static_cast<std::uint32_t>(kByteOrderMark.size()));
  }

  void carriage_return() {
    if (cursor_.byte_at(start_ + 1) == '\n') {
      cursor_.move_to(start_ + 1);
      cursor_.consume_byte();
      cursor_.note_crlf();
      push(SyntaxKind::LINE_BREAK);
    } else {
      cursor_.move_to(start_ + 1);
      fail(ParseErrorKind::InvalidLineBreak);
    }
  }

  // "+": the sign takes the next character whatever it is, then decides.
  void plus() {
    const std::uint32_t next = start_ + 1;
    if (next >= cursor_.size()) {
      cursor_.move_to(next);
      fail(ParseErrorKind::InvalidToken);
      return;
    }
    if (special_float_at(next)) {
      cursor_.move_to(next + 3);
      push(SyntaxKind::FLOAT);
      return;
    }
    if (is_digit(cursor_.byte_at(next))) {
      number(next);
      return;
    }
    // The consumed character may be a line break, which then belongs to the token.
    cursor_.move_to(next);
    if (cursor_.next() < 0x80) {
      cursor_.consume_byte();
    } else {
      cursor_.move_to(next + platform::decode_utf8(cursor_.text(), next).length);
    }
    skip_to_delimiter();
    fail(ParseErrorKind::InvalidToken);
  }

  void minus() {
    const std::uint32_t next = start_ + 1;
    if (special_float_at(next)) {
      cursor_.move_to(next + 3);
      push(SyntaxKind::FLOAT);
    } else if (is_digit(cursor_.byte_at(next))) {
      const std::uint32_t end = word_end(next);
      if (const NumberPattern* pattern = match_number(text_between(next, end))) {
        matched_number(end, *pattern);
      } else {
        bare_key(next + 1);
      }
    } else {
      bare_key(next);
    }
  }

  // A word that starts with a digit. The usual one, digits alone (no 0 before
  // another digit) or digits, a dot and digits, up to a word stop or the end,
  // is the integer or float that the number patterns make of it: no date or
  // time reads so (their "-" and ":" stop no word). Every other takes the
  // whole rule.
  [[gnu::always_inline]] void plain_number() {
    const std::string_view text = cursor_.text();
    const std::uint32_t size = cursor_.size();
    std::uint32_t offset = start_ + 1;
    while (offset < size && is_digit(static_cast<unsigned char>(text[offset]))) ++offset;
    SyntaxKind kind = SyntaxKind::INTEGER_DEC;
    if (offset < size && text[offset] == '.') {
      std::uint32_t fraction = offset + 1;
      while (fraction < size && is_digit(static_cast<unsigned char>(text[fraction]))) ++fraction;
      if (fraction == offset + 1) return digit();
      offset = fraction;
      kind = SyntaxKind::FLOAT;
    } else if (text[start_] == '0' && offset > start_ + 1) {
      return digit();
    }
    if (offset < size && !is_word_stop(static_cast<unsigned char>(text[offset]))) return digit();
    cursor_.move_to(offset);
    push(kind);
    take_separator();
  }

  void digit() {
    const std::uint32_t size = cursor_.size();
    if (size - start_ >= 10 && matches_date_prefix(text_between(start_, start_ + 10))) {
      date_time();
    } else if (size - start_ >= 5 && matches_local_time(text_between(start_, start_ + 5))) {
      time();
    } else {
      const std::uint32_t end = word_end(start_);
      if (const NumberPattern* pattern = match_number(text_between(start_, end))) {
        matched_number(end, *pattern);
      } else {
        bare_key(start_ + 1);
      }
    }
  }

  // A word that starts with an ASCII letter, "$" or "_". The usual one, ASCII
  // key characters up to a delimiter or the end, is a bare key unless it spells
  // a keyword; every other word takes the whole rule.
  [[gnu::always_inline]] void plain_word() {
    const std::string_view text = cursor_.text();
    const std::uint32_t size = cursor_.size();
    const std::uint32_t offset = bare_key_ascii_end(text, start_ + 1);
    if (offset < size && !is_delimiter(static_cast<unsigned char>(text[offset]))) return word(1);
    // A keyword ends at a delimiter, which the key characters may run past
    // ("false}" is one run): the rule for words decides those.
    if (offset - start_ >= 3 && starts_keyword()) return word(1);
    cursor_.move_to(offset);
    push(SyntaxKind::BARE_KEY);
    // Mostly the "=" of a key/value follows, taken here where there is room:
    // first as " = " before a value, with no other blank around it, in a
    // look at four bytes; otherwise after the blanks, as many as there are.
    if (size - offset > 3 && next_ != limit_ && text[offset] == ' ' && text[offset + 1] == '=' &&
        text[offset + 2] == ' ' && text[offset + 3] != ' ' && text[offset + 3] != '\t') {
      start_ = offset + 1;
      cursor_.move_to(offset + 2);
      push(SyntaxKind::EQUAL);
      cursor_.move_to(offset + 3);
      return;
    }
    skip_blanks();
    if (cursor_.next() == '=' && next_ != limit_) {
      start_ = cursor_.offset();
      single(SyntaxKind::EQUAL);
      skip_blanks();
    }
  }

  // "inf", "nan", "true" or "false" at the token's start, followed by a
  // delimiter or the end: what `word` takes as a keyword.
  bool starts_keyword() const {
    switch (cursor_.byte_at(start_)) {
      case 'i':
      case 'n':
        return special_float_at(start_);
      case 't':
        return cursor_.spells(start_, "true") && delimiter_or_end(start_ + 4);
      case 'f':
        return cursor_.spells(start_, "false") && delimiter_or_end(start_ + 5);
      default:
        return false;
    }
  }

  // A word that starts with a letter, "$", "_" or a character from U+00A0 on,
  // `length` bytes long.
  void word(std::uint32_t length) {
    switch (cursor_.byte_at(start_)) {
      case 'i':
      case 'n':
        if (special_float_at(start_)) return keyword(3, SyntaxKind::FLOAT);
        break;
      case 't':
        if (cursor_.spells(start_, "true") && delimiter_or_end(start_ + 4)) {
          return keyword(4, SyntaxKind::BOOLEAN);
        }
        break;
      case 'f':
        if (cursor_.spells(start_, "false") && delimiter_or_end(start_ + 5)) {
          return keyword(5, SyntaxKind::BOOLEAN);
        }
        break;
      default:
        break;
    }
    bare_key(start_ + length);
  }

  void keyword(std::uint32_t length, SyntaxKind kind) {
    cursor_.move_to(start_ + length);
    push(kind);
  }

  void other(std::uint32_t length) {
    cursor_.move_to(start_ + length);
    skip_to_delimiter();
    fail(ParseErrorKind::InvalidToken);
  }

  // The number rule after a sign: the word starts at `word_start`, a digit; the
  // sign is part of the token but not of the word.
  void number(std::uint32_t word_start) {
    const std::uint32_t end = word_end(word_start);
    if (const NumberPattern* pattern = match_number(text_between(word_start, end))) {
      matched_number(end, *pattern);
    } else {
      cursor_.move_to(word_start + 1);
      skip_to_delimiter();
      fail(ParseErrorKind::InvalidNumber);
    }
  }

  // A number word ending at `end` matched `pattern`.
  void matched_number(std::uint32_t end, const NumberPattern& pattern) {
    cursor_.move_to(end);
    if (delimiter_or_end(end)) {
      push(pattern.kind);
    } else {
      skip_to_delimiter();
      fail(ParseErrorKind::InvalidNumber);
    }
  }

  // Everything before `rest` is taken as the word's start without a check.
  void bare_key(std::uint32_t rest) {
    std::uint32_t offset = rest;
    const std::uint32_t size = cursor_.size();
    const std::string_view text = cursor_.text();
    while (true) {
      // ASCII key characters in a tight run; no byte from 0x80 on has their class.
      offset = bare_key_ascii_end(text, offset);
      if (offset == size || static_cast<unsigned char>(text[offset]) < 0x80) break;
      const auto decoded = platform::decode_utf8(text, offset);
      if (!decoded.well_formed || !is_unicode_bare_key_character(decoded.code_point)) break;
      offset += decoded.length;
    }
    cursor_.move_to(offset);
    if (delimiter_or_end(offset)) {
      push(SyntaxKind::BARE_KEY);
    } else {
      skip_to_delimiter();
      fail(ParseErrorKind::InvalidKey);
    }
  }

  // A date prefix stands at the token's start.
  void date_time() {
    std::uint32_t end = word_end(start_);
    if (end == start_ + 10 && cursor_.byte_at(end) == ' ') {
      end = word_end(end + 1);  // a space as the eleventh character separates date and time
    }
    const std::string_view text = text_between(start_, end);
    if (matches_offset_date_time(text)) {
      cursor_.move_to(end);
      push(SyntaxKind::OFFSET_DATE_TIME);
    } else if (matches_local_date_time(text)) {
      cursor_.move_to(end);
      push(SyntaxKind::LOCAL_DATE_TIME);
    } else {
      cursor_.move_to(start_ + 10);
      if (delimiter_or_end(start_ + 10)) {
        push(SyntaxKind::LOCAL_DATE);
      } else {
        skip_to_delimiter();
        fail(ParseErrorKind::InvalidLocalDateTime);
      }
    }
  }

  void time() {
    const std::uint32_t end = word_end(start_);
    if (matches_local_time(text_between(start_, end))) {
      cursor_.move_to(end);
      push(SyntaxKind::LOCAL_TIME);
      return;
    }
    // The error runs to the next white space or line break; other delimiters
    // are taken into it.
    std::uint32_t offset = start_ + 1;
    while (offset < cursor_.size()) {
      const unsigned char byte = cursor_.byte_at(offset);
      if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r') break;
      ++offset;
    }
    cursor_.move_to(offset);
    fail(ParseErrorKind::InvalidLocalTime);
  }

  // The character right after an opening quote is taken without the line-break
  // check, so a line break there belongs to the string.
  void take_first_character_of_single_line_string() {
    const unsigned char byte = cursor_.next();
    if (byte == '\n' || byte == '\r') cursor_.consume_byte();
  }

  // Inlined into the scan loop, like the rules too small to call: out of line
  // it made every string token pay for a call.
  [[gnu::always_inline]] void basic_string() {
    if (cursor_.spells(start_, "\"\"\"")) {
      cursor_.move_to(start_ + 3);
      multi_line_basic_string();
      return;
    }
    cursor_.move_to(start_ + 1);
    take_first_character_of_single_line_string();
    const std::uint32_t size = cursor_.size();
    std::uint32_t offset = cursor_.offset();
    while (true) {
      offset = find_any<'"', '\\', '\n', '\r'>(cursor_.text(), offset);
      const unsigned char byte = cursor_.byte_at(offset);
      if (offset == size || byte == '\n' || byte == '\r') break;
      ++offset;
      if (byte == '"') {
        cursor_.move_to(offset);
        push_escapable(SyntaxKind::BASIC_STRING);
        take_separator();
        return;
      }
      backslash_ = true;  // an escaped quote or backslash never closes the string
      if (cursor_.byte_at(offset) == '"' || cursor_.byte_at(offset) == '\\') ++offset;
    }
    cursor_.move_to(offset);
    fail(ParseErrorKind::InvalidBasicString);
  }

  void literal_string() {
    if (cursor_.spells(start_, "'''")) {
      cursor_.move_to(start_ + 3);
      multi_line_literal_string();
      return;
    }
    cursor_.move_to(start_ + 1);
    take_first_character_of_single_line_string();
    const std::uint32_t offset = find_any<'\'', '\n', '\r'>(cursor_.text(), cursor_.offset());
    if (cursor_.byte_at(offset) == '\'' && offset < cursor_.size()) {
      cursor_.move_to(offset + 1);
      push(SyntaxKind::LITERAL_STRING);
    } else {
      cursor_.move_to(offset);
      fail(ParseErrorKind::InvalidLiteralString);
    }
  }

  // After the three opening quotes. The string closes at a run of three to five
  // quotes (the extra ones belong to its content); a run of six or more is an
  // error. A quote right after an unescaped backslash opens no run.
  void multi_line_basic_string() {
    bool escaped = false;  // the last character was a backslash that escapes
    std::uint32_t offset = cursor_.offset();
    while (true) {
      const std::uint32_t next = find_any<'"', '\\', '\n'>(cursor_.text(), offset);
      if (next != offset) escaped = false;  // other characters end an escape
      offset = next;
      if (offset == cursor_.size()) break;
      const unsigned char byte = cursor_.byte_at(offset++);
      if (byte == '\n') {
        cursor_.line_starts_at(offset);
        escaped = false;
      } else if (byte == '\\') {
        escaped = !escaped;
        backslash_ = true;
      } else if (!escaped && closes_multi_line_string('"', offset)) {
        finish_multi_line_string(offset, SyntaxKind::MULTI_LINE_BASIC_STRING,
                                 ParseErrorKind::InvalidMultilineBasicString);
        return;
      } else {
        escaped = false;
      }
    }
    cursor_.move_to(offset);
    fail(ParseErrorKind::InvalidMultilineBasicString);
  }

  void multi_line_literal_string() {
    std::uint32_t offset = cursor_.offset();
    while (true) {
      offset = find_any<'\'', '\n'>(cursor_.text(), offset);
      if (offset == cursor_.size()) break;
      const unsigned char byte = cursor_.byte_at(offset++);
      if (byte == '\n') {
        cursor_.line_starts_at(offset);
      } else if (closes_multi_line_string('\'', offset)) {
        finish_multi_line_string(offset, SyntaxKind::MULTI_LINE_LITERAL_STRING,
                                 ParseErrorKind::InvalidMultilineLiteralString);
        return;
      }
    }
    cursor_.move_to(offset);
    fail(ParseErrorKind::InvalidMultilineLiteralString);
  }

  // A quote was just read, before `offset`: two more follow.
  bool closes_multi_line_string(char quote, std::uint32_t offset) const {
    return cursor_.byte_at(offset) == quote && cursor_.byte_at(offset + 1) == quote;
  }

  // The quotes from `offset` on, with the one before it, close the string when
  // they are three to five.
  void finish_multi_line_string(std::uint32_t offset, SyntaxKind kind, ParseErrorKind error) {
    const char quote = static_cast<char>(cursor_.byte_at(offset));
    std::uint32_t end = offset;
    while (end < cursor_.size() && cursor_.byte_at(end) == quote) ++end;
    cursor_.move_to(end);
    if (end - offset < 5) {
      push_escapable(kind);
    } else {
      fail(error);
    }
  }

  Cursor<kKeep> cursor_;
  LexedToken* next_ = nullptr;  // where `lex_into` puts the next token
  LexedToken* limit_ = nullptr;  // the end of its room
  std::vector<LexError> errors_;
  std::uint32_t start_ = 0;  // the start of the token being scanned
  bool backslash_ = false;   // a backslash seen in the basic string being scanned
  bool done_ = false;        // EOF went out
};

}  // namespace scan

class Lexer::Scanner : public scan::ScannerOf<true> {
 public:
  using ScannerOf::ScannerOf;
};

class LookaheadLexer::Scanner : public scan::ScannerOf<false> {
 public:
  using ScannerOf::ScannerOf;
};

Lexer::Lexer(std::string_view text, TextStart start) {
  if (text.size() >= 0xFFFFFFFFu) platform::internal_failure("TOML text of 4 GiB or more");
  scanner_ = std::make_unique<Scanner>(text, start);
}

Lexer::~Lexer() = default;

LookaheadLexer::LookaheadLexer(const Lexer& from)
    : scanner_(std::make_unique<Scanner>(from.scanner_->text(), from.scanner_->offset())) {}

LookaheadLexer::~LookaheadLexer() = default;

LexedToken LookaheadLexer::next() { return scanner_->next_token(); }

bool Lexer::lex_into(std::vector<LexedToken>& out, std::size_t count) { return scanner_->lex_into(out, count); }

std::size_t Lexer::lex_into(LexedToken* out, std::size_t count) { return scanner_->lex_into(out, count); }

std::vector<LexError> Lexer::take_errors() { return scanner_->take_errors(); }

std::vector<std::uint32_t> Lexer::take_line_starts() { return scanner_->take_line_starts(); }

bool Lexer::has_crlf() const { return scanner_->has_crlf(); }

Lexed lex(std::string_view text, TextStart start) {
  Lexer lexer(text, start);
  Lexed lexed;
  while (lexer.lex_into(lexed.tokens, 4096)) {
  }
  lexed.errors = lexer.take_errors();
  lexed.line_starts = lexer.take_line_starts();
  lexed.has_crlf = lexer.has_crlf();
  return lexed;
}

}  // namespace varno::lexer
