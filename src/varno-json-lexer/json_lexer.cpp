#include "varno-json-lexer/json_lexer.hpp"

#include <array>
#include <cstring>

namespace varno::json_lexer {

namespace {

// Bytes that end an invalid token and that must follow a number.
constexpr std::array<bool, 256> kDelimiters = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : std::string_view("\0\t\n\r \",:[]{}", 13)) table[c] = true;
  return table;
}();

bool is_delimiter(unsigned char c) { return kDelimiters[c]; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(unsigned char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether any of the eight bytes of `word` is a double quote, a backslash or a
// control byte; each test is exact about whether some byte hits.
bool word_needs_attention(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t quotes = word ^ (kOnes * '"');
  const std::uint64_t backslashes = word ^ (kOnes * '\\');
  const std::uint64_t hits = ((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes) |
                             ((word - kOnes * 0x20) & ~word);
  return (hits & kHigh) != 0;
}

}  // namespace

JsonToken JsonLexer::token_to_cursor(JsonSyntaxKind kind, bool has_escapes) const {
  return JsonToken{text::Span{token_start_, cursor_}, kind, has_escapes};
}

JsonToken JsonLexer::next_token() {
  const auto size = static_cast<std::uint32_t>(source_.size());
  while (cursor_ < size) {
    const char c = source_[cursor_];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++cursor_;
    } else if (c == '\n') {
      ++cursor_;
      line_starts_.push_back(cursor_);
    } else {
      break;
    }
  }
  token_start_ = cursor_;
  if (cursor_ >= size) return token_to_cursor(JsonSyntaxKind::EOF_);

  const char c = source_[cursor_];
  switch (c) {
    case ',': ++cursor_; return token_to_cursor(JsonSyntaxKind::COMMA);
    case ':': ++cursor_; return token_to_cursor(JsonSyntaxKind::COLON);
    case '[': ++cursor_; return token_to_cursor(JsonSyntaxKind::BRACKET_START);
    case ']': ++cursor_; return token_to_cursor(JsonSyntaxKind::BRACKET_END);
    case '{': ++cursor_; return token_to_cursor(JsonSyntaxKind::BRACE_START);
    case '}': ++cursor_; return token_to_cursor(JsonSyntaxKind::BRACE_END);
    case '"': return scan_string();
    case 't': return scan_literal("true", JsonSyntaxKind::BOOLEAN);
    case 'f': return scan_literal("false", JsonSyntaxKind::BOOLEAN);
    case 'n': return scan_literal("null", JsonSyntaxKind::NULL_);
    default:
      if (c == '-' || is_digit(static_cast<unsigned char>(c))) return scan_number();
      return invalid_to_delimiter();
  }
}

JsonToken JsonLexer::invalid_to_delimiter() {
  const auto size = static_cast<std::uint32_t>(source_.size());
  cursor_ = token_start_ + 1;
  while (cursor_ < size && !is_delimiter(static_cast<unsigned char>(source_[cursor_]))) ++cursor_;
  return token_to_cursor(JsonSyntaxKind::INVALID_TOKEN);
}

JsonToken JsonLexer::scan_literal(std::string_view word, JsonSyntaxKind kind) {
  if (source_.substr(cursor_, word.size()) != word) return invalid_to_delimiter();
  cursor_ += static_cast<std::uint32_t>(word.size());
  return token_to_cursor(kind);
}

JsonToken JsonLexer::scan_number() {
  const auto size = static_cast<std::uint32_t>(source_.size());
  const auto at = [&](std::uint32_t position) -> unsigned char {
    return position < size ? static_cast<unsigned char>(source_[position]) : 0;
  };
  const auto has_digit = [&](std::uint32_t position) { return position < size && is_digit(at(position)); };
  std::uint32_t position = cursor_;
  if (at(position) == '-') ++position;
  if (!has_digit(position)) return invalid_to_delimiter();
  const std::uint32_t integer_start = position;
  while (has_digit(position)) ++position;
  const bool leading_zero = at(integer_start) == '0' && position - integer_start > 1;
  bool fraction_or_exponent = false;
  if (position < size && at(position) == '.') {
    ++position;
    if (!has_digit(position)) return invalid_to_delimiter();
    while (has_digit(position)) ++position;
    fraction_or_exponent = true;
  }
  if (position < size && (at(position) == 'e' || at(position) == 'E')) {
    ++position;
    if (position < size && (at(position) == '+' || at(position) == '-')) ++position;
    if (!has_digit(position)) return invalid_to_delimiter();
    while (has_digit(position)) ++position;
    fraction_or_exponent = true;
  }
  if (leading_zero && !fraction_or_exponent) return invalid_to_delimiter();
  if (position < size && !is_delimiter(at(position))) return invalid_to_delimiter();
  cursor_ = position;
  return token_to_cursor(JsonSyntaxKind::NUMBER);
}

JsonToken JsonLexer::scan_string() {
  const auto size = static_cast<std::uint32_t>(source_.size());
  const char* const bytes = source_.data();
  std::uint32_t position = cursor_ + 1;
  bool valid = true;
  bool has_escapes = false;
  while (true) {
    // Skip plain content a word at a time, then find the byte that stopped it.
    while (position + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + position, sizeof word);
      if (word_needs_attention(word)) break;
      position += 8;
    }
    while (position < size) {
      const auto c = static_cast<unsigned char>(bytes[position]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++position;
    }
    if (position >= size) {
      // Unterminated: everything to the end of the text.
      cursor_ = size;
      return token_to_cursor(JsonSyntaxKind::INVALID_TOKEN);
    }
    const auto c = static_cast<unsigned char>(bytes[position]);
    if (c == '"') {
      cursor_ = position + 1;
      return token_to_cursor(valid ? JsonSyntaxKind::STRING : JsonSyntaxKind::INVALID_TOKEN,
                             valid && has_escapes);
    }
    if (c == '\\') {
      has_escapes = true;
      ++position;
      if (position >= size) {
        valid = false;
        continue;  // ends as unterminated
      }
      const auto escaped = static_cast<unsigned char>(bytes[position]);
      switch (escaped) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
          ++position;
          break;
        case 'u': {
          ++position;
          std::uint32_t digits = 0;
          while (digits < 4 && position < size && is_hex_digit(static_cast<unsigned char>(bytes[position]))) {
            ++position;
            ++digits;
          }
          if (digits < 4) valid = false;
          break;
        }
        default:
          valid = false;  // the byte itself is read again as content
          break;
      }
      continue;
    }
    // A control byte; a line feed still starts a line.
    valid = false;
    ++position;
    if (c == '\n') line_starts_.push_back(position);
  }
}

}  // namespace varno::json_lexer
