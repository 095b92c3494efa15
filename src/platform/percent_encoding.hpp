#pragma once
// Percent-encoding of URL components. Each set names the bytes that must be
// written as "%XX" in one place; every byte from 0x7F up is in every set, so
// non-ASCII text is encoded as its UTF-8 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace varno::platform {

enum class PercentEncodeSet : std::uint8_t {
  C0Control,     // controls and non-ASCII: opaque paths and hosts
  Fragment,      // C0Control and space " < > `
  Query,         // C0Control and space " # < >
  SpecialQuery,  // Query and '
  Path,          // Query and ? ` { }
  Userinfo,      // Path and / : ; = @ [ \ ] ^ |
  FilePathSegment,  // all but letters, digits and -._~!$&'()*+,;=:@ (RFC 3986 pchar)
};

bool in_percent_encode_set(unsigned char byte, PercentEncodeSet set);

// Appends `text` to `out` with the bytes of `set` percent-encoded (upper-case
// hexadecimal digits).
void append_percent_encoded(std::string& out, std::string_view text, PercentEncodeSet set);

// Decodes every "%XX" with two hexadecimal digits; any other "%" stays.
std::string percent_decode(std::string_view text);

}  // namespace varno::platform
