#pragma once
// Punycode (RFC 3492) for the tests: a second encoder, written apart from the build's
// generator, so that the oracle's "xn--" forms check the compiled ones.

#include <string>
#include <string_view>

namespace varno::public_suffix::testing {

// The code points of a valid UTF-8 text.
std::u32string decode_utf8(std::string_view text);

// The Punycode of `code_points`, without the "xn--" prefix.
std::string punycode_encode(std::u32string_view code_points);

}  // namespace varno::public_suffix::testing
