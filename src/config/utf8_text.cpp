/*
 * Walks text one decoded character at a time, either stopping at the first malformed one or
 * copying the text with replacements.
 */
#include "config/utf8_text.hpp"

#include "platform/unicode.hpp"

namespace varno::config {

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t offset = 0; offset < bytes.size();) {
    const auto character = platform::decode_utf8(bytes, offset);
    if (!character.well_formed) return false;
    offset += character.length;
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t offset = 0; offset < bytes.size();) {
    const auto character = platform::decode_utf8(bytes, offset);
    if (character.well_formed) {
      text.append(bytes.substr(offset, character.length));
    } else {
      text += "\xEF\xBF\xBD";
    }
    // Malformed input advances by the decoder's length too, so the loop ends only if that length
    // is never zero.
    offset += character.length;
  }
  return text;
}

}  // namespace varno::config
