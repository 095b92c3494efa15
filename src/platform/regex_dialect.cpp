#include "platform/regex_dialect.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "platform/ascii.hpp"

namespace varno::platform {
namespace {

// ECMAScript's WhiteSpace and LineTerminator characters, as items of a class.
constexpr std::string_view kSpaceItems =
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";
// What "." matches outside a class: anything but a line terminator.
constexpr std::string_view kAnyButLineTerminator = "[^\\n\\r\\x{2028}\\x{2029}]";

// The letters that may follow a backslash in an ECMAScript pattern. Any other
// letter is an error there, though PCRE2 may give it a meaning.
constexpr std::string_view kEscapeLetters = "bBdDwWsSfnrtvcxupPk";

// General category names that ECMAScript accepts and PCRE2 knows only by
// their short form.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kCategoryNames = {{
    {"Other", "C"},
    {"Control", "Cc"},
    {"cntrl", "Cc"},
    {"Format", "Cf"},
    {"Unassigned", "Cn"},
    {"Private_Use", "Co"},
    {"Surrogate", "Cs"},
    {"Letter", "L"},
    {"Cased_Letter", "LC"},
    {"Lowercase_Letter", "Ll"},
    {"Modifier_Letter", "Lm"},
    {"Other_Letter", "Lo"},
    {"Titlecase_Letter", "Lt"},
    {"Uppercase_Letter", "Lu"},
    {"Mark", "M"},
    {"Combining_Mark", "M"},
    {"Spacing_Mark", "Mc"},
    {"Enclosing_Mark", "Me"},
    {"Nonspacing_Mark", "Mn"},
    {"Number", "N"},
    {"Decimal_Number", "Nd"},
    {"digit", "Nd"},
    {"Letter_Number", "Nl"},
    {"Other_Number", "No"},
    {"Punctuation", "P"},
    {"punct", "P"},
    {"Connector_Punctuation", "Pc"},
    {"Dash_Punctuation", "Pd"},
    {"Close_Punctuation", "Pe"},
    {"Final_Punctuation", "Pf"},
    {"Initial_Punctuation", "Pi"},
    {"Other_Punctuation", "Po"},
    {"Open_Punctuation", "Ps"},
    {"Symbol", "S"},
    {"Currency_Symbol", "Sc"},
    {"Modifier_Symbol", "Sk"},
    {"Math_Symbol", "Sm"},
    {"Other_Symbol", "So"},
    {"Separator", "Z"},
    {"Line_Separator", "Zl"},
    {"Paragraph_Separator", "Zp"},
    {"Space_Separator", "Zs"},
}};

std::string_view short_category_name(std::string_view name) {
  for (const auto& [long_name, short_name] : kCategoryNames) {
    if (long_name == name) return short_name;
  }
  return name;
}

// The property of "\p{...}" in the form PCRE2 reads: "General_Category=V" and
// "gc=V" become the category alone, a long category name its short one.
// Script and binary property names pass unchanged.
std::string pcre2_property(std::string_view property) {
  const auto equals = property.find('=');
  if (equals == std::string_view::npos) return std::string(short_category_name(property));
  const std::string_view name = property.substr(0, equals);
  if (name == "General_Category" || name == "gc") return std::string(short_category_name(property.substr(equals + 1)));
  return std::string(property);
}

std::uint32_t hex_value(std::string_view digits) {
  std::uint32_t value = 0;
  for (char c : digits) {
    const std::uint32_t digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * 16 + digit;
  }
  return value;
}

// A "\uHHHH" at `at` (which points at the backslash): its value, or none.
std::optional<std::uint32_t> four_digit_escape(std::string_view pattern, std::size_t at) {
  if (at + 6 > pattern.size() || pattern[at] != '\\' || pattern[at + 1] != 'u') return std::nullopt;
  const std::string_view digits = pattern.substr(at + 2, 4);
  for (char c : digits) {
    if (!is_ascii_hex_digit(c)) return std::nullopt;
  }
  return hex_value(digits);
}

// The escape "\u..." at `at`: the code point it stands for and the bytes it
// takes, or none when it has neither ECMAScript form. A high surrogate
// followed by an escaped low surrogate is one code point, as in UTF-16.
std::optional<std::pair<std::uint32_t, std::size_t>> unicode_escape(std::string_view pattern, std::size_t at) {
  if (at + 2 < pattern.size() && pattern[at + 2] == '{') {
    const auto close = pattern.find('}', at + 3);
    if (close == std::string_view::npos || close == at + 3) return std::nullopt;
    const std::string_view digits = pattern.substr(at + 3, close - at - 3);
    for (char c : digits) {
      if (!is_ascii_hex_digit(c)) return std::nullopt;
    }
    // Leading zeros are allowed; more than six significant digits cannot be a code point.
    const auto significant = digits.find_first_not_of('0');
    if (significant != std::string_view::npos && digits.size() - significant > 6) return std::nullopt;
    const std::uint32_t value = hex_value(digits);
    if (value > 0x10FFFF) return std::nullopt;
    return std::pair{value, close + 1 - at};
  }
  const auto high = four_digit_escape(pattern, at);
  if (!high) return std::nullopt;
  if (*high >= 0xD800 && *high <= 0xDBFF) {
    const auto low = four_digit_escape(pattern, at + 6);
    if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
      return std::pair{0x10000 + ((*high - 0xD800) << 10) + (*low - 0xDC00), std::size_t{12}};
    }
  }
  return std::pair{*high, std::size_t{6}};
}

Unexpected<RegexError> syntax_error(std::string message) { return unexpected(RegexError{std::move(message)}); }

}  // namespace

Expected<std::string, RegexError> ecmascript_pattern_to_pcre2(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 16);
  bool in_class = false;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c == '\\' && at + 1 < pattern.size()) {
      const char escaped = pattern[at + 1];
      if (escaped == 'u') {
        const auto code_point = unicode_escape(pattern, at);
        if (!code_point) return syntax_error("\\u must be followed by four hexadecimal digits or {code point}");
        out += fmt::format("\\x{{{:X}}}", code_point->first);
        at += code_point->second - 1;
      } else if (escaped == 'v') {
        out += "\\x{0B}";
        ++at;
      } else if (escaped == 's') {
        out += in_class ? std::string(kSpaceItems) : fmt::format("[{}]", kSpaceItems);
        ++at;
      } else if (escaped == 'S' && !in_class) {
        out += fmt::format("[^{}]", kSpaceItems);
        ++at;
      } else if ((escaped == 'p' || escaped == 'P') && at + 2 < pattern.size() && pattern[at + 2] == '{') {
        const auto close = pattern.find('}', at + 3);
        if (close == std::string_view::npos) return syntax_error("unterminated property name");
        out += fmt::format("\\{}{{{}}}", escaped, pcre2_property(pattern.substr(at + 3, close - at - 3)));
        at = close;
      } else if (escaped == 'x' && !(at + 3 < pattern.size() && is_ascii_hex_digit(pattern[at + 2]) &&
                                     is_ascii_hex_digit(pattern[at + 3]))) {
        return syntax_error("\\x must be followed by two hexadecimal digits");
      } else if (is_ascii_letter(escaped) && kEscapeLetters.find(escaped) == std::string_view::npos) {
        return syntax_error(fmt::format("\\{} is not an escape of this dialect", escaped));
      } else {
        out += c;
        out += escaped;
        ++at;
      }
    } else if (in_class) {
      if (c == ']') in_class = false;
      out += c == '[' ? std::string_view("\\[") : std::string_view(&c, 1);
    } else if (c == '[') {
      in_class = true;
      out += c;
      if (at + 1 < pattern.size() && pattern[at + 1] == '^') {
        out += '^';
        ++at;
      }
    } else if (c == '.') {
      out += kAnyButLineTerminator;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace varno::platform
