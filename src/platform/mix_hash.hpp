#pragma once
// The finaliser of SplitMix64: every input bit reaches every output bit, so
// keys that differ in a few low bits (offsets, indexes, combined hashes) spread
// over the whole table.

#include <cstdint>

namespace varno::platform {

constexpr std::uint64_t mix_hash(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  value ^= value >> 31;
  return value;
}

}  // namespace varno::platform
