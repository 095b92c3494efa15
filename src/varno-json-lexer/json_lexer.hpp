#pragma once
// Cuts a JSON text into tokens, one per call, and records where each line
// starts. It never fails: text that forms no token becomes an INVALID_TOKEN and
// the parser decides what is an error. It works on the bytes of valid UTF-8
// text; every byte that starts or ends a token is ASCII.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "varno-json-lexer/json_syntax_kind.hpp"
#include "varno-text/span.hpp"

namespace varno::json_lexer {

struct JsonToken {
  text::Span span;
  JsonSyntaxKind kind = JsonSyntaxKind::EOF_;
  // True only for a STRING holding a backslash: strings without one are
  // copied as they stand.
  bool has_escapes = false;

  friend bool operator==(const JsonToken&, const JsonToken&) = default;
};

class JsonLexer {
 public:
  // `source` must outlive the lexer and be shorter than 4 GiB. Without
  // `record_line_starts` the line starts stay {0}, for a caller that has
  // them already.
  explicit JsonLexer(std::string_view source, bool record_line_starts = true)
      : source_(source), record_line_starts_(record_line_starts) {
    // About one line per 32 bytes in indented texts; a guess that spares
    // most of the list's regrowth.
    if (record_line_starts) line_starts_.reserve(source.size() / 32 + 1);
    line_starts_.push_back(0);
  }

  // Skips blanks and reads one token. After EOF every call gives EOF again.
  JsonToken next_token() {
    JsonToken token;
    next_token(token);
    return token;
  }
  // The same, written into `token` one field at a time. The parser keeps its
  // look-ahead token in place and reads it field by field; a whole token
  // handed back by value would be stored in pieces and loaded whole, which
  // stalls the processor on every token. Defined here so that each place in
  // the parser that moves on gets its own copy of the dispatch on the first
  // byte: what follows a key, a value or a comma differs, and one shared
  // jump would be mispredicted on most tokens.
  // `likely`, when not 0, is the first byte of the token the caller
  // expects there (a punctuation byte or a quote), tested ahead of the
  // dispatch; the token read is the same whatever it is.
  template <char likely = 0>
  [[gnu::always_inline]] inline void next_token(JsonToken& token);

  // 0, then the offset after every line feed passed so far, in order.
  const std::vector<std::uint32_t>& line_starts() const { return line_starts_; }
  std::vector<std::uint32_t> take_line_starts() { return std::move(line_starts_); }

 private:
  // What a scanner found: where the token that starts at `token_start_`
  // ends, and its kind. Eight bytes, so it comes back in a register and the
  // token is put together without reading back what was just stored.
  struct Scanned {
    std::uint32_t end;
    JsonSyntaxKind kind;
    bool has_escapes = false;
  };

  // Each reads the token that starts at `token_start_`.
  Scanned scan_string();
  // The same for the common string, one with no escape or control byte
  // that ends well before the text does, read where the token is met; any
  // other goes to `scan_string`.
  [[gnu::always_inline]] inline Scanned scan_plain_string();
  // Moves `position` sixteen bytes at a time, while sixteen fit before
  // `size`, to the first quote, backslash or control byte, and tells whether
  // it met one; without SSE2 it moves nowhere and meets none.
  [[gnu::always_inline]] static inline bool skip_plain_blocks(const char* bytes, std::uint32_t size,
                                                              std::uint32_t& position);
  Scanned scan_number();
  Scanned scan_literal(std::string_view word, JsonSyntaxKind kind);
  // An INVALID_TOKEN from the token start to the next delimiter after it.
  Scanned invalid_to_delimiter();

  void one_byte(JsonToken& token, std::uint32_t at, JsonSyntaxKind kind) {
    cursor_ = at + 1;
    token.span = text::Span{at, at + 1};
    token.kind = kind;
    token.has_escapes = false;
  }
  void scanned(JsonToken& token, std::uint32_t at, Scanned found) {
    cursor_ = found.end;
    token.span = text::Span{at, found.end};
    token.kind = found.kind;
    token.has_escapes = found.has_escapes;
  }

  std::vector<std::uint32_t> line_starts_;
  std::string_view source_;
  std::uint32_t cursor_ = 0;
  std::uint32_t token_start_ = 0;
  bool record_line_starts_;
};

bool JsonLexer::skip_plain_blocks(const char* bytes, std::uint32_t size, std::uint32_t& position) {
#if defined(__SSE2__)
  // The unsigned minimum with 0x1F leaves exactly the control bytes as they
  // are.
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  for (; position + 16 <= size; position += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + position));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                      _mm_cmpeq_epi8(_mm_min_epu8(chunk, last_control), chunk));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (marks != 0) {
      position += static_cast<std::uint32_t>(std::countr_zero(marks));
      return true;
    }
  }
#else
  (void)bytes;
  (void)size;
  (void)position;
#endif
  return false;
}

JsonLexer::Scanned JsonLexer::scan_plain_string() {
  std::uint32_t position = token_start_ + 1;
  if (skip_plain_blocks(source_.data(), static_cast<std::uint32_t>(source_.size()), position) &&
      source_[position] == '"') {
    return {position + 1, JsonSyntaxKind::STRING, false};
  }
  return scan_string();
}

template <char likely>
void JsonLexer::next_token(JsonToken& token) {
  const auto size = static_cast<std::uint32_t>(source_.size());
  const char* const bytes = source_.data();
  std::uint32_t at = cursor_;
  while (at < size) {
    const char c = bytes[at];
    // Most tokens follow no blank or a single run of them: a byte above the
    // space ends the loop with one test.
    if (static_cast<unsigned char>(c) > ' ') break;
    if (c == ' ') {
      // Indentation: the run of spaces in the next eight bytes at once.
      if constexpr (std::endian::native == std::endian::little) {
        if (at + 8 <= size) {
          std::uint64_t word;
          std::memcpy(&word, bytes + at, sizeof word);
          const std::uint64_t others = word ^ 0x2020202020202020ULL;
          at += others == 0 ? 8 : static_cast<std::uint32_t>(std::countr_zero(others)) / 8;
          continue;
        }
      }
      ++at;
    } else if (c == '\n') {
      ++at;
      if (record_line_starts_) line_starts_.push_back(at);
    } else if (c == '\t' || c == '\r') {
      ++at;
    } else {
      break;
    }
  }
  cursor_ = at;
  token_start_ = at;
  if (at >= size) {
    token.span = text::Span{size, size};
    token.kind = JsonSyntaxKind::EOF_;
    token.has_escapes = false;
    return;
  }

  if constexpr (likely != 0) {
    if (bytes[at] == likely) {
      switch (likely) {
        case ',': return one_byte(token, at, JsonSyntaxKind::COMMA);
        case ':': return one_byte(token, at, JsonSyntaxKind::COLON);
        case ']': return one_byte(token, at, JsonSyntaxKind::BRACKET_END);
        case '}': return one_byte(token, at, JsonSyntaxKind::BRACE_END);
        case '"': return scanned(token, at, scan_plain_string());
        default: break;
      }
    }
  }
  switch (bytes[at]) {
    case ',': return one_byte(token, at, JsonSyntaxKind::COMMA);
    case ':': return one_byte(token, at, JsonSyntaxKind::COLON);
    case '[': return one_byte(token, at, JsonSyntaxKind::BRACKET_START);
    case ']': return one_byte(token, at, JsonSyntaxKind::BRACKET_END);
    case '{': return one_byte(token, at, JsonSyntaxKind::BRACE_START);
    case '}': return one_byte(token, at, JsonSyntaxKind::BRACE_END);
    case '"': return scanned(token, at, scan_plain_string());
    case 't': return scanned(token, at, scan_literal("true", JsonSyntaxKind::BOOLEAN));
    case 'f': return scanned(token, at, scan_literal("false", JsonSyntaxKind::BOOLEAN));
    case 'n': return scanned(token, at, scan_literal("null", JsonSyntaxKind::NULL_));
    case '-': case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9': return scanned(token, at, scan_number());
    default: return scanned(token, at, invalid_to_delimiter());
  }
}

}  // namespace varno::json_lexer
