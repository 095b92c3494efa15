#include "varno-document-tree-syntax/number_literal.hpp"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

namespace varno::document_tree {
namespace {

using document::FloatParseError;
using document::IntegerKind;
using document::IntegerParseError;
using platform::unexpected;

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string without_underscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '_') out += c;
  }
  return out;
}

unsigned radix_of(IntegerKind kind) {
  switch (kind) {
    case IntegerKind::Binary: return 2;
    case IntegerKind::Octal: return 8;
    case IntegerKind::Decimal: return 10;
    case IntegerKind::Hexadecimal: return 16;
  }
  return 10;
}

// Where an exponent or fraction beyond the float range leads: the decimal
// exponent of the first significant digit, positive for large magnitudes.
bool is_large_magnitude(std::string_view text) {
  std::size_t at = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  long position = 0;  // digits before the point, minus leading zeros after it
  bool seen_significant = false;
  bool after_point = false;
  for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
    if (text[at] == '.') {
      after_point = true;
    } else if (!seen_significant && text[at] == '0') {
      if (after_point) --position;
    } else {
      seen_significant = true;
      if (!after_point) ++position;
    }
  }
  long exponent = 0;
  if (at < text.size()) {
    const std::string_view digits = text.substr(at + 1);
    const bool negative = !digits.empty() && digits[0] == '-';
    for (const char c : digits) {
      if (is_digit(c) && exponent < 100'000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  return position + exponent > 0;
}

// Appends the digit `c` to `value` in `radix`, toward the literal's sign; the
// error when `c` is no digit of the radix or the value leaves 64 bits.
// The step is checked by the overflow of its multiplication and addition
// themselves, rather than by a division ahead of them on every digit.
std::optional<IntegerParseError> push_digit(std::int64_t& value, char c, unsigned radix, bool negative) {
  const int digit = digit_value(c);
  if (digit >= static_cast<int>(radix)) return IntegerParseError::InvalidDigit;
  std::int64_t shifted = 0;
  const bool overflow = __builtin_mul_overflow(value, static_cast<std::int64_t>(radix), &shifted) ||
                        (negative ? __builtin_sub_overflow(shifted, digit, &value)
                                  : __builtin_add_overflow(shifted, digit, &value));
  if (overflow) return negative ? IntegerParseError::NegOverflow : IntegerParseError::PosOverflow;
  return std::nullopt;
}

}  // namespace

platform::Expected<std::int64_t, IntegerParseError> parse_int64(std::string_view text, unsigned radix) {
  if (text.empty()) return unexpected(IntegerParseError::Empty);
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
    if (text.empty()) return unexpected(IntegerParseError::InvalidDigit);
  }
  std::int64_t value = 0;
  for (const char c : text) {
    if (const auto error = push_digit(value, c, radix, negative)) return unexpected(*error);
  }
  return value;
}

platform::Expected<std::int64_t, IntegerParseError> parse_integer_literal(std::string_view token_text,
                                                                          IntegerKind kind) {
  if (kind != IntegerKind::Decimal) token_text.remove_prefix(std::min<std::size_t>(2, token_text.size()));
  // parse_int64 of the text without its underscores, read in place: the
  // underscores are passed over rather than copied out.
  const std::size_t size = token_text.size();
  std::size_t at = 0;
  const auto skip_underscores = [&] {
    while (at < size && token_text[at] == '_') ++at;
  };
  skip_underscores();
  if (at == size) return unexpected(IntegerParseError::Empty);
  bool negative = false;
  if (token_text[at] == '+' || token_text[at] == '-') {
    negative = token_text[at] == '-';
    ++at;
    skip_underscores();
    if (at == size) return unexpected(IntegerParseError::InvalidDigit);
  }
  const unsigned radix = radix_of(kind);
  std::int64_t value = 0;
  for (; at < size; ++at) {
    const char c = token_text[at];
    if (c == '_') continue;
    if (const auto error = push_digit(value, c, radix, negative)) return unexpected(*error);
  }
  return value;
}

platform::Expected<double, FloatParseError> parse_float_literal(std::string_view token_text) {
  const std::size_t first_underscore = token_text.find('_');
  for (std::size_t at = first_underscore; at != std::string_view::npos; at = token_text.find('_', at + 1)) {
    if (at == 0 || at + 1 == token_text.size() || !is_digit(token_text[at - 1]) || !is_digit(token_text[at + 1])) {
      return unexpected(FloatParseError::UnderscoreNotBetweenDigits);
    }
  }
  std::size_t integer_end = token_text.find('.');
  if (integer_end == std::string_view::npos) integer_end = token_text.find_first_of("eE");
  std::string_view integer_part = token_text.substr(0, integer_end);
  if (!integer_part.empty() && (integer_part[0] == '+' || integer_part[0] == '-')) integer_part.remove_prefix(1);
  if (integer_part.size() > 1 && integer_part[0] == '0') return unexpected(FloatParseError::LeadingZeros);

  // Most floats have no underscore and are read in place; the others from a
  // copy without them.
  std::string copy;
  std::string_view text = token_text;
  if (first_underscore != std::string_view::npos) {
    copy = without_underscores(token_text);
    text = copy;
  }
  if (text.empty()) return unexpected(FloatParseError::Empty);
  // std::from_chars reads no leading "+"; one is allowed, and only one sign.
  std::string_view digits = text;
  if (digits[0] == '+') {
    digits.remove_prefix(1);
    if (digits.empty() || digits[0] == '+' || digits[0] == '-') return unexpected(FloatParseError::Invalid);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (end != digits.data() + digits.size()) return unexpected(FloatParseError::Invalid);
  if (error == std::errc::result_out_of_range) {
    const bool negative = digits[0] == '-';
    const double magnitude = is_large_magnitude(digits) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
  }
  if (error != std::errc()) return unexpected(FloatParseError::Invalid);
  return value;
}

}  // namespace varno::document_tree
