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

// Folds one field into a running hash. A multiplication by an odd constant
// maps distinct values to distinct values, so no two keys that differ in one
// field fold alike; mix_hash, run once at the end, then spreads the bits,
// instead of once per field.
constexpr std::uint64_t fold_hash(std::uint64_t hash, std::uint64_t value) {
  return (hash ^ value) * 0x9e3779b97f4a7c15ULL;
}

}  // namespace varno::platform
