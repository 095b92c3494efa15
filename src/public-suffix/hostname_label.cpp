#include "public-suffix/hostname_label.hpp"

#include <cstddef>

namespace varno::public_suffix {
namespace {

constexpr std::size_t max_label_characters = 63;

bool is_ascii_letter_or_digit(char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= '0' && byte <= '9');
}

bool is_ascii(char byte) { return static_cast<unsigned char>(byte) < 0x80; }

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

// Characters are the bytes that do not continue a UTF-8 sequence (0x80 to 0xBF).
std::size_t count_characters(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char byte = text[i];
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    if (byte != lower_word[i]) return false;
  }
  return true;
}

// Skips a run of ASCII digits from `at`; answers where the run ends.
std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// The decimal floating-point texts, whole: an optional sign, then "inf", "infinity" or
// "nan" in any letter case, or digits with an optional fraction (or a fraction alone)
// and an optional exponent. The size of the number does not matter.
bool reads_as_decimal_number(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::string_view unsigned_part = text.substr(at);
  if (equals_ignoring_ascii_case(unsigned_part, "inf") ||
      equals_ignoring_ascii_case(unsigned_part, "infinity") ||
      equals_ignoring_ascii_case(unsigned_part, "nan")) {
    return true;
  }
  const std::size_t integer_end = skip_digits(text, at);
  bool has_digits = integer_end > at;
  at = integer_end;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction_end = skip_digits(text, at + 1);
    has_digits = has_digits || fraction_end > at + 1;
    at = fraction_end;
  }
  if (!has_digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent_end = skip_digits(text, at);
    if (exponent_end == at) return false;
    at = exponent_end;
  }
  return at == text.size();
}

// A character passes a first- or last-character test when it lies outside ASCII or is
// an ASCII letter or digit. In valid UTF-8 a character is ASCII exactly when its first
// (and last) byte is, so no decoding is needed; the inner test looks at bytes alike.
bool passes_edge_test(char byte) { return !is_ascii(byte) || is_ascii_letter_or_digit(byte); }

}  // namespace

HostnameLabelError check_hostname_label(std::string_view label, bool is_last) {
  if (label.empty()) return HostnameLabelError::EmptyLabel;
  if (label.size() > max_label_characters && count_characters(label) > max_label_characters) {
    return HostnameLabelError::LabelTooLong;
  }
  if (is_last && reads_as_decimal_number(label)) return HostnameLabelError::NumericLastLabel;
  if (!passes_edge_test(label.front())) return HostnameLabelError::InvalidFirstCharacter;
  if (!passes_edge_test(label.back())) return HostnameLabelError::InvalidLastCharacter;
  for (const char byte : label) {
    if (!passes_edge_test(byte) && byte != '-') return HostnameLabelError::InvalidCharacter;
  }
  return HostnameLabelError::Valid;
}

}  // namespace varno::public_suffix
