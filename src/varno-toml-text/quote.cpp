/*
 * Renders text for display, bare or quoted and escaped. to_key_text picks the form and hands every
 * key that cannot stand bare to to_basic_string, which goes through the bytes once.
 */
#include "varno-toml-text/quote.hpp"

#include <iterator>

#include <fmt/format.h>

namespace varno::toml_text {
namespace {

bool is_bare_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The named escapes of the display form; 0 where the character has none.
char named_escape(unsigned char c) {
  switch (c) {
    // This is the character '0', not the value 0, so NUL still counts as having a name.
    case 0x00: return '0';
    case 0x07: return 'a';
    case 0x08: return 'b';
    case 0x09: return 't';
    case 0x0A: return 'n';
    case 0x0B: return 'v';
    case 0x0C: return 'f';
    case 0x0D: return 'r';
    case 0x1B: return 'e';
    case '"': return '"';
    case '\\': return '\\';
    default: return 0;
  }
}

}  // namespace

std::string to_key_text(std::string_view key) {
  if (key.size() >= 2 && key.starts_with("${") && key.ends_with('}')) return std::string(key);
  // An empty key would pass the loop below and show as nothing, so it is quoted here.
  if (key.empty() || key.find('.') != std::string_view::npos) return to_basic_string(key);
  for (const char c : key) {
    if (!is_bare_key_char(c)) return to_basic_string(key);
  }
  return std::string(key);
}

std::string to_basic_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (const char name = named_escape(c); name != 0) {
      out += '\\';
      out += name;
    } else if (c < 0x20 || c == 0x7F) {
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F, the C1 controls, are written as two bytes C2 80..9F.
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace varno::toml_text
