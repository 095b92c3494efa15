/*
 * Converts between UTF-8, UTF-16 and code points, and counts grapheme clusters with utf8proc.
 * Validation, lossy copying, trimming and cluster counting all step through a text with
 * decode_utf8 and move on by the length it reports. That length is at least one even for bad
 * bytes, which is what lets these loops end. GraphemeCounter alone keeps state between calls.
 */
#include "platform/unicode.hpp"

#include <utf8proc.h>

namespace varno::platform {

// Picks the shortest form for the value: U+20AC falls in the three-byte branch and gives E2 82 AC.
// Surrogates are not refused and also take three bytes, which utf8_from_utf16 relies on. The
// caller keeps c at or below 0x10FFFF.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

DecodedCharacter decode_utf8(std::string_view text, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset);
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return {lead, 1, true};
  utf8proc_int32_t code_point = 0;
  // The remaining size bounds the read, so a sequence cut off by the end of the text is reported
  // as an error.
  const auto read = utf8proc_iterate(bytes, static_cast<utf8proc_ssize_t>(text.size() - offset),
                                     &code_point);
  if (read <= 0) {
    if (is_surrogate_form(text, offset)) return {kReplacementCharacter, kSurrogateFormLength, false};
    return {kReplacementCharacter, 1, false};
  }
  return {static_cast<char32_t>(code_point), static_cast<std::uint32_t>(read), true};
}

std::string utf8_from_utf16(std::u16string_view units) {
  // One unit gives at most three bytes and a pair gives four for two units, so this room is
  // enough.
  std::string text;
  text.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate takes the three bytes of UTF-8's layout.
      append_utf8(text, unit);
    }
  }
  return text;
}

bool is_valid_utf8(std::string_view bytes) { return !first_invalid_utf8(bytes); }

std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
  for (std::size_t offset = 0; offset < bytes.size();) {
    const auto character = decode_utf8(bytes, offset);
    if (!character.well_formed) return offset;
    offset += character.length;
  }
  return std::nullopt;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t offset = 0; offset < bytes.size();) {
    const auto character = decode_utf8(bytes, offset);
    if (character.well_formed) {
      text.append(bytes.substr(offset, character.length));
    } else {
      text += "\xEF\xBF\xBD";
    }
    offset += character.length;
  }
  return text;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size()) {
    const DecodedCharacter c = decode_utf8(text, first);
    if (!c.well_formed || !is_white_space(c.code_point)) break;
    first += c.length;
  }
  // last is the end of the latest character that is not white space. For "  a b " first is 2 and
  // last ends at 5, so "a b" remains; for nothing but white space it stays at first and the result
  // is empty.
  std::size_t last = first;
  for (std::size_t at = first; at < text.size();) {  // forwards, reading characters whole
    const DecodedCharacter c = decode_utf8(text, at);
    at += c.length;
    if (!c.well_formed || !is_white_space(c.code_point)) last = at;
  }
  return text.substr(first, last - first);
}

// A piece has to end between characters, since decode_utf8 sees nothing of the next one. "a\r\n"
// counts two clusters.
std::uint64_t GraphemeCounter::feed(std::string_view piece) {
  std::uint64_t clusters = 0;
  std::size_t offset = 0;
  while (offset < piece.size()) {
    const unsigned char byte = static_cast<unsigned char>(piece[offset]);
    std::int32_t current = 0;
    if (byte < 0x80 && previous_ >= 0 && previous_ < 0x80) {
      // Between two ASCII characters the only non-break is CR LF; this keeps
      // ASCII text away from the table look-ups.
      current = byte;
      if (!(previous_ == '\r' && current == '\n')) ++clusters;
      state_ = 0;  // resetting after a break (or within CR LF) is always safe
      ++offset;
    } else {
      const DecodedCharacter decoded = decode_utf8(piece, offset);
      current = static_cast<std::int32_t>(decoded.code_point);
      // The first character starts a cluster without asking utf8proc, as there is no pair to test
      // yet.
      if (previous_ < 0 || utf8proc_grapheme_break_stateful(previous_, current, &state_)) {
        ++clusters;
      }
      offset += decoded.length;
    }
    previous_ = current;
  }
  return clusters;
}

std::uint64_t count_grapheme_clusters(std::string_view text) {
  GraphemeCounter counter;
  return counter.feed(text);
}

}  // namespace varno::platform
