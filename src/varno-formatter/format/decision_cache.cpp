#include "varno-formatter/format/decision_cache.hpp"

#include <random>

namespace varno::format {
namespace {

std::uint64_t process_seed() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  }();
  return seed;
}

// The finaliser of SplitMix64: every input bit reaches every output bit.
std::uint64_t mix(std::uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  value ^= value >> 31;
  return value;
}

}  // namespace

std::size_t MultiLineKeyHash::operator()(const MultiLineKey& key) const {
  const std::uint64_t flags = std::uint64_t{key.indent_depth} | std::uint64_t{key.is_array} << 8 |
                              std::uint64_t{key.skip_next_indent} << 9 | std::uint64_t{key.measure_mode} << 10 |
                              std::uint64_t{key.directive_content} << 11;
  const std::uint64_t hash = mix(process_seed() ^ (std::uint64_t{key.start} << 32 | key.end));
  return static_cast<std::size_t>(mix(hash ^ flags));
}

std::size_t EntryIndexHash::operator()(std::uint32_t index) const {
  return static_cast<std::size_t>(mix(process_seed() ^ index));
}

}  // namespace varno::format
