// The "email" format: an address of the internet message format, with the
// letters and digits of every script allowed in atoms and domain labels.

#include <utf8proc.h>

#include <string_view>

#include "platform/ascii.hpp"
#include "platform/unicode.hpp"
#include "varno-validator/validate/format/string_format.hpp"

namespace varno::validate::format {
namespace {

// This limit and the two below count code points, not bytes, so 64 letters of a non-Latin script
// still fit although they take more bytes.
constexpr std::size_t kMaxLocalPart = 64;
constexpr std::size_t kMaxDomain = 254;
constexpr std::size_t kMaxDomainLabel = 63;

// The punctuation that an atom may hold besides letters and digits.
constexpr std::string_view kAtomPunctuation = "!#$%&'*+-/=?^_`{|}~";

// Space (0x20) is left out, so a caller that admits a space has to test for it separately.
bool is_printable_ascii(char32_t c) { return c >= 0x21 && c <= 0x7E; }

// ASCII is answered without a table lookup; anything above goes by its Unicode category. Combining
// marks are not among the accepted categories, so "e" followed by U+0301 is refused while the
// single character U+00E9 passes.
bool is_letter_or_digit(char32_t c) {
  if (c < 0x80) return platform::is_ascii_alphanumeric(static_cast<char>(c));
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

bool is_atom_character(char32_t c) {
  // The range test must come before the cast: narrowed to a char, U+2021 would become 0x21 and
  // pass as "!".
  return is_letter_or_digit(c) || (c < 0x80 && kAtomPunctuation.find(static_cast<char>(c)) != std::string_view::npos);
}

// Calls `visit` with each character of `text` until it answers false; false
// also for bytes that are not UTF-8.
template <class Visit>
bool every_character(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = platform::decode_utf8(text, at);
    if (!decoded.well_formed || !visit(decoded.code_point)) return false;
    at += decoded.length;
  }
  return true;
}

// Calls `check` with each "."-separated part; false when one fails.
template <class Check>
bool every_dot_part(std::string_view text, Check check) {
  while (true) {
    const auto dot = text.find('.');
    // When no dot is left, `dot` is npos and substr yields the whole remainder, so the last part
    // is checked too. Empty parts are passed on as well: "a..b" gives "a", "" and "b", and "a."
    // ends with "". Each `check` therefore decides itself what an empty part means.
    if (!check(text.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

bool check_quoted_local_part(std::string_view text) {
  // At least three bytes are needed, so an empty pair of quotes is refused and a lone quote cannot
  // serve as both the opening and the closing one.
  if (text.size() < 3 || text.front() != '"' || text.back() != '"') return false;
  const std::string_view inside = text.substr(1, text.size() - 2);
  bool escaped = false;
  const bool valid = every_character(inside, [&](char32_t c) {
    // The character after a backslash may be anything from space to "~", including a quote or
    // another backslash, but neither a tab nor a non-ASCII character.
    if (escaped) {
      escaped = false;
      return c >= 0x20 && c <= 0x7E;
    }
    if (c == '\\') {
      escaped = true;
      return true;
    }
    return c == ' ' || c == '\t' || c >= 0x80 || (is_printable_ascii(c) && c != '"');
  });
  // A backslash still pending at the end means that the final quote was itself escaped and closes
  // nothing, as in "a\" with its quotes.
  return valid && !escaped;
}

bool check_local_part(std::string_view text) {
  const std::size_t length = platform::count_code_points(text);
  // The lower bound also guards the call to front() below, which needs a non-empty text.
  if (length < 1 || length > kMaxLocalPart) return false;
  if (text.front() == '"') return check_quoted_local_part(text);
  return every_dot_part(text, [](std::string_view atom) {
    // The test for emptiness is needed because every_character answers true for a text without
    // characters; it is what rejects ".a", "a." and "a..b".
    return !atom.empty() && every_character(atom, is_atom_character);
  });
}

bool check_domain_label(std::string_view label) {
  if (label.empty() || platform::count_code_points(label) > kMaxDomainLabel) return false;
  std::size_t count = 0;
  char32_t last = 0;
  const bool valid = every_character(label, [&](char32_t c) {
    // The first character must be a letter or digit here, and the last one is tested after the
    // walk. Between them any atom character may stand, so "a_b" passes while "-a" and "a-" fail.
    if (count++ == 0 && !is_letter_or_digit(c)) return false;
    last = c;
    return is_atom_character(c);
  });
  return valid && is_letter_or_digit(last);
}

bool check_domain(std::string_view text) {
  const std::size_t length = platform::count_code_points(text);
  if (length < 1 || length > kMaxDomain) return false;
  // A bracketed domain is checked character by character only; it is not parsed as an IP address,
  // and the label rules do not apply to it.
  if (text.front() == '[') {
    if (text.size() < 2 || text.back() != ']') return false;
    return every_character(text.substr(1, text.size() - 2), [](char32_t c) {
      return is_printable_ascii(c) && c != '[' && c != ']' && c != '\\';
    });
  }
  return every_dot_part(text, check_domain_label);
}

bool check_address(std::string_view address) {
  // Splitting at the last "@" lets a quoted local part contain one: "a@b"@c.d, with the quotes
  // around a@b, has the domain "c.d".
  const auto at_sign = address.rfind('@');
  if (at_sign == std::string_view::npos) return false;
  return check_local_part(address.substr(0, at_sign)) && check_domain(address.substr(at_sign + 1));
}

}  // namespace

bool check_email_format(std::string_view text) {
  if (check_address(text)) return true;
  // The form "display name <address>".
  const auto open = text.find(" <");
  // An empty text never reaches back(), because the search has already failed. The closing ">"
  // lies beyond the " <" that was found, so the length computed below cannot wrap around.
  if (open == std::string_view::npos || text.back() != '>') return false;
  // For "Al <a@b>", size 8 and `open` 2, this takes 3 characters from index 4: "a@b". The display
  // name before `open` is not checked.
  return check_address(text.substr(open + 2, text.size() - open - 3));
}

}  // namespace varno::validate::format
