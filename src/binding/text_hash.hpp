#pragma once
// The fixed hash that keys configuration texts in the config cache.

#include <cstdint>
#include <string_view>

namespace varno::binding {

// SipHash with `compression_rounds` and `finalization_rounds` over `bytes`, keyed
// by the two 64-bit halves of the key.
std::uint64_t siphash(int compression_rounds, int finalization_rounds, std::uint64_t key0,
                      std::uint64_t key1, std::string_view bytes);

// SipHash-1-3 with both keys zero over the text's bytes followed by one 0xFF
// byte, so that no text hashes like a prefix of a longer one.
std::uint64_t text_hash(std::string_view text);

}  // namespace varno::binding
