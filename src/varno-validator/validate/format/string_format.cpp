// The formats of plain texts ("uuid", "regex", "json-pointer") and the table
// of formats by code.

#include "varno-validator/validate/format/string_format.hpp"

#include <string_view>

#include "platform/ascii.hpp"
#include "platform/internal_error.hpp"
#include "platform/regex.hpp"

namespace varno::validate::format {
namespace {

constexpr std::string_view kUuidUrnPrefix = "urn:uuid:";

// `lower` must already be in lower case, since only `text` is folded. The folding covers A to Z
// alone and does not depend on the locale.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// The 36-character form: hexadecimal digits with "-" at 8, 13, 18 and 23.
bool check_hyphenated_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen_place ? text[i] != '-' : !platform::is_ascii_hex_digit(text[i])) return false;
  }
  return true;
}

}  // namespace

bool check_uuid_format(std::string_view text) {
  // The length alone selects the form: 38 is the hyphenated form plus two braces, and 45 is the 9
  // characters of the URN prefix plus 36. The fixed sizes also keep front(), back() and substr()
  // within the text.
  switch (text.size()) {
    case 32:
      for (const char c : text) {
        if (!platform::is_ascii_hex_digit(c)) return false;
      }
      return true;
    case 36:
      return check_hyphenated_uuid(text);
    case 38:
      return text.front() == '{' && text.back() == '}' && check_hyphenated_uuid(text.substr(1, 36));
    case 45:
      return equals_ignoring_ascii_case(text.substr(0, kUuidUrnPrefix.size()), kUuidUrnPrefix) &&
             check_hyphenated_uuid(text.substr(kUuidUrnPrefix.size()));
    default:
      return false;
  }
}

// The pattern is compiled just to learn whether it can be; the compiled expression is dropped.
bool check_regex_format(std::string_view text) { return platform::Regex::compile(text).has_value(); }

bool check_json_pointer_format(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() != '/') return false;
  // The search resumes right after each "~". In "/a~01" the "~" at index 2 is followed by "0" and
  // passes; in "/a~" nothing follows it, so the text is refused; in "/~~0" the first "~" is
  // followed by another and fails.
  for (std::size_t at = text.find('~'); at != std::string_view::npos; at = text.find('~', at + 1)) {
    if (at + 1 == text.size() || (text[at + 1] != '0' && text[at + 1] != '1')) return false;
  }
  return true;
}

const StringFormatRule& string_format_rule(std::uint8_t code) {
  // The code indexes the table directly, so the order of the table must agree with the numbering
  // that callers use; key.cpp casts a schema::StringFormat to get it.
  if (code >= kStringFormatRules.size()) platform::internal_failure("a string format code out of range");
  return kStringFormatRules[code];
}

}  // namespace varno::validate::format
