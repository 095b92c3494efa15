/*
 * Orders two texts as version numbers by cutting both into tokens in step and comparing them pair
 * by pair. compare_version_strings gives each text its own cursor, and next_version_token moves
 * that cursor past one separator, digit run, operator or stretch of other text per call. The first
 * pair that differs settles the order, so the rest of both texts is never read. The tokens are
 * views into the compared texts, which must outlive them.
 */
#include "varno-version-sort/version_sort.hpp"

#include <array>

namespace varno::version_sort {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_separator(char c) { return c == '-' || c == '_'; }

// Operators by length, longest tried first.
constexpr std::array<std::string_view, 1> kThreeByteOperators = {"==="};
constexpr std::array<std::string_view, 6> kTwoByteOperators = {">=", "<=", "==", "!=", "~=", "~>"};
constexpr std::array<std::string_view, 5> kOneByteOperators = {"<", "=", ">", "~", "^"};

template <std::size_t N>
bool starts_with_one_of(std::string_view rest, const std::array<std::string_view, N>& operators) {
  for (std::string_view op : operators) {
    if (rest.starts_with(op)) return true;
  }
  return false;
}

// Bytes compared unsigned; a prefix first.
std::strong_ordering compare_bytes(std::string_view a, std::string_view b) {
  const int order = a.compare(b);  // char_traits<char>::compare orders as unsigned char
  return order <=> 0;
}

// The rank of a kind where two kinds meet: operators first, separators next;
// texts and numbers rank alike and are told apart by their bytes.
int kind_rank(VersionTokenKind kind) {
  switch (kind) {
    case VersionTokenKind::Operator: return 0;
    case VersionTokenKind::Separator: return 1;
    case VersionTokenKind::Text:
    case VersionTokenKind::Number: return 2;
  }
  return 2;
}

}  // namespace

std::optional<std::size_t> match_version_operator(std::string_view text, std::size_t position) {
  if (position >= text.size()) return std::nullopt;
  const std::string_view rest = text.substr(position);
  // The lengths must be tried in this order, since shorter operators are prefixes of longer ones:
  // with one byte first, ">=1" would be cut into ">", "=" and "1" instead of ">=" and "1".
  if (starts_with_one_of(rest, kThreeByteOperators)) return position + 3;
  if (starts_with_one_of(rest, kTwoByteOperators)) return position + 2;
  if (starts_with_one_of(rest, kOneByteOperators)) return position + 1;
  return std::nullopt;
}

std::optional<VersionToken> next_version_token(VersionTokenCursor& cursor) {
  const std::string_view text = cursor.text;
  const std::size_t start = cursor.position;
  if (cursor.exhausted || start >= text.size()) {
    cursor.exhausted = true;
    return std::nullopt;
  }
  const char c = text[start];
  if (is_separator(c)) {
    cursor.position = start + 1;
    return VersionToken{VersionTokenKind::Separator, text.substr(start, 1)};
  }
  if (is_digit(c)) {
    std::size_t end = start;
    std::uint64_t value = 0;
    bool too_large = false;
    while (end < text.size() && is_digit(text[end])) {
      value = value * 10 + static_cast<std::uint64_t>(text[end] - '0');
      if (value > 0xFFFFFFFFu) too_large = true;
      // Pinning the value at 4294967296 on every further digit keeps the next multiplication by
      // ten far inside 64 bits, however long the run is.
      if (too_large) value = 0xFFFFFFFFu + 1ULL;  // stays above the limit without overflowing
      ++end;
    }
    if (too_large) {
      cursor.exhausted = true;
      return std::nullopt;
    }
    // A run of zeros alone counts whole: "007" gives value 7 with 2 zeros, "000" gives value 0
    // with 3.
    std::uint32_t zeros = 0;
    while (start + zeros < end && text[start + zeros] == '0') ++zeros;
    cursor.position = end;
    return VersionToken{VersionTokenKind::Number, text.substr(start, end - start), static_cast<std::uint32_t>(value),
                        zeros};
  }
  if (const auto op_end = match_version_operator(text, start)) {
    cursor.position = *op_end;
    return VersionToken{VersionTokenKind::Operator, text.substr(start, *op_end - start)};
  }
  // Every delimiter is ASCII, so walking bytes never ends a text inside a
  // multi-byte character.
  std::size_t end = start + 1;
  // The first byte is already known to start no other token, so the scan begins after it and
  // always advances. Operators are looked for at each byte: "a!=1" gives "a", "!=" and "1", while
  // a "!" without "=" stays in the text.
  while (end < text.size() && !is_separator(text[end]) && !is_digit(text[end]) &&
         !match_version_operator(text, end)) {
    ++end;
  }
  cursor.position = end;
  return VersionToken{VersionTokenKind::Text, text.substr(start, end - start)};
}

std::strong_ordering compare_version_strings(std::string_view a, std::string_view b) {
  VersionTokenCursor left{a};
  VersionTokenCursor right{b};
  std::strong_ordering tie_break = std::strong_ordering::equal;
  bool tie_decided = false;
  while (true) {
    const std::optional<VersionToken> x = next_version_token(left);
    const std::optional<VersionToken> y = next_version_token(right);
    if (!x && !y) return tie_break;
    // The text that runs out of tokens first goes first, so "1.0" sorts before "1.0.1".
    if (!x) return std::strong_ordering::less;
    if (!y) return std::strong_ordering::greater;
    if (kind_rank(x->kind) != kind_rank(y->kind)) {
      return kind_rank(x->kind) < kind_rank(y->kind) ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    std::strong_ordering order = std::strong_ordering::equal;
    if (x->kind == VersionTokenKind::Number && y->kind == VersionTokenKind::Number) {
      order = x->value <=> y->value;
      // Only the first difference in zeros is kept, and it counts only if both texts end together.
      // "1.01" goes before "1.1", yet "1.01.2" goes after "1.1.1" because 2 against 1 decides.
      if (order == 0 && !tie_decided && x->leading_zeros != y->leading_zeros) {
        // More leading zeros sort first.
        tie_break = y->leading_zeros <=> x->leading_zeros;
        tie_decided = true;
      }
    } else if (x->kind != VersionTokenKind::Separator) {
      // A text against a number also lands here and cannot come out equal, as a text token never
      // begins with a digit. Two separators skip this and stay equal, so "-" matches "_".
      order = compare_bytes(x->text, y->text);
    }
    if (order != 0) return order;
  }
}

}  // namespace varno::version_sort
