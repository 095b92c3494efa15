/*
 * Supplies the random seed for the table hashes.
 */
#include "varno-formatter/format/decision_cache.hpp"

#include <random>

namespace varno::format {

std::uint64_t process_seed() {
  // Initialized once, even when threads race on the first call.
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  }();
  return seed;
}

}  // namespace varno::format
