#include "varno-json-lexer/json_lexer.hpp"

#include <array>
#include <bit>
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

// The high bits of the bytes of `word` that are a double quote, a backslash
// or a control byte. A borrow can only mark bytes above a true hit, so the
// lowest mark is exact and none at all means no such byte.
std::uint64_t attention_bits(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t quotes = word ^ (kOnes * '"');
  const std::uint64_t backslashes = word ^ (kOnes * '\\');
  const std::uint64_t hits = ((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes) |
                             ((word - kOnes * 0x20) & ~word);
  return hits & kHigh;
}

}  // namespace

JsonLexer::Scanned JsonLexer::invalid_to_delimiter() {
  const auto size = static_cast<std::uint32_t>(source_.size());
  std::uint32_t position = token_start_ + 1;
  while (position < size && !is_delimiter(static_cast<unsigned char>(source_[position]))) ++position;
  return {position, JsonSyntaxKind::INVALID_TOKEN};
}

JsonLexer::Scanned JsonLexer::scan_literal(std::string_view word, JsonSyntaxKind kind) {
  if (source_.substr(token_start_, word.size()) != word) return invalid_to_delimiter();
  return {token_start_ + static_cast<std::uint32_t>(word.size()), kind};
}

JsonLexer::Scanned JsonLexer::scan_number() {
  const auto size = static_cast<std::uint32_t>(source_.size());
  const auto at = [&](std::uint32_t position) -> unsigned char {
    return position < size ? static_cast<unsigned char>(source_[position]) : 0;
  };
  const auto has_digit = [&](std::uint32_t position) { return position < size && is_digit(at(position)); };
  std::uint32_t position = token_start_;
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
  return {position, JsonSyntaxKind::NUMBER};
}

JsonLexer::Scanned JsonLexer::scan_string() {
  const auto size = static_cast<std::uint32_t>(source_.size());
  const char* const bytes = source_.data();
  std::uint32_t position = token_start_ + 1;
  bool valid = true;
  bool has_escapes = false;
  while (true) {
    // Skip plain content to the next quote, backslash or control byte.
    const bool stopped = skip_plain_blocks(bytes, size, position);
    if (!stopped) {
      // A word at a time. On a little-endian machine the lowest mark gives
      // the stopping byte at once; elsewhere the byte loop below finds it
      // within the word.
      while (position + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, bytes + position, sizeof word);
        const std::uint64_t marks = attention_bits(word);
        if (marks != 0) {
          if constexpr (std::endian::native == std::endian::little) {
            position += static_cast<std::uint32_t>(std::countr_zero(marks)) / 8;
          }
          break;
        }
        position += 8;
      }
      while (position < size) {
        const auto c = static_cast<unsigned char>(bytes[position]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++position;
      }
    }
    if (position >= size) {
      // Unterminated: everything to the end of the text.
      return {size, JsonSyntaxKind::INVALID_TOKEN};
    }
    const auto c = static_cast<unsigned char>(bytes[position]);
    if (c == '"') {
      if (!valid) return {position + 1, JsonSyntaxKind::INVALID_TOKEN};
      return {position + 1, JsonSyntaxKind::STRING, has_escapes};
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
    if (c == '\n' && record_line_starts_) line_starts_.push_back(position);
  }
}

}  // namespace varno::json_lexer
