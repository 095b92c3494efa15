#pragma once
// Cuts a JSON text into tokens, one per call, and records where each line
// starts. It never fails: text that forms no token becomes an INVALID_TOKEN and
// the parser decides what is an error. It works on the bytes of valid UTF-8
// text; every byte that starts or ends a token is ASCII.

#include <cstdint>
#include <string_view>
#include <vector>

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
  // `source` must outlive the lexer and be shorter than 4 GiB.
  explicit JsonLexer(std::string_view source) : source_(source) { line_starts_.push_back(0); }

  // Skips blanks and reads one token. After EOF every call gives EOF again.
  JsonToken next_token();

  // 0, then the offset after every line feed passed so far, in order.
  const std::vector<std::uint32_t>& line_starts() const { return line_starts_; }
  std::vector<std::uint32_t> take_line_starts() { return std::move(line_starts_); }

 private:
  JsonToken scan_string();
  JsonToken scan_number();
  JsonToken scan_literal(std::string_view word, JsonSyntaxKind kind);
  // An INVALID_TOKEN from the token start to the next delimiter after it.
  JsonToken invalid_to_delimiter();
  JsonToken token_to_cursor(JsonSyntaxKind kind, bool has_escapes = false) const;

  std::vector<std::uint32_t> line_starts_;
  std::string_view source_;
  std::uint32_t cursor_ = 0;
  std::uint32_t token_start_ = 0;
};

}  // namespace varno::json_lexer
