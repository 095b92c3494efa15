/*
 * Encoding tests and writes one byte at a time, so a multi-byte character becomes several
 * triplets; decoding is a single pass that turns triplets back into raw bytes without checking
 * that they form UTF-8.
 */
#include "platform/percent_encoding.hpp"

namespace varno::platform {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool in_percent_encode_set(unsigned char byte, PercentEncodeSet set) {
  // Settles these bytes for every set, so the lists below only need characters from 0x20 to 0x7E.
  if (byte < 0x20 || byte > 0x7E) return true;
  // The printable ASCII bytes that each set encodes.
  const std::string_view printables = [set]() -> std::string_view {
    switch (set) {
      case PercentEncodeSet::C0Control: return "";
      case PercentEncodeSet::Fragment: return " \"<>`";
      case PercentEncodeSet::Query: return " \"#<>";
      case PercentEncodeSet::SpecialQuery: return " \"#<>'";
      case PercentEncodeSet::Path: return " \"#<>?`{}";
      case PercentEncodeSet::Userinfo: return " \"#<>?`{}/:;=@[\\]^|";
      case PercentEncodeSet::FilePathSegment: return " \"#%/<>?[\\]^`{|}";
    }
    return "";
  }();
  return printables.find(static_cast<char>(byte)) != std::string_view::npos;
}

void append_percent_encoded(std::string& out, std::string_view text, PercentEncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    // Unsigned, since a negative char would make the shift below index before kHex; 0xC3 gives
    // "%C3".
    const auto byte = static_cast<unsigned char>(c);
    // Only FilePathSegment lists "%": it turns "%20" into "%2520", while the other sets leave
    // "%20" alone.
    if (in_percent_encode_set(byte, set)) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      // Decoded bytes are not scanned again: "%2541" becomes "%41", not "A".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace varno::platform
