#pragma once
// The entry of a list of settings by accessor pattern that fits a path best:
// the pattern must have the path's length and fit every step; the one with the
// most exactly fitting steps wins, the first of those on a tie.

#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "varno-accessor/pattern_accessor.hpp"

namespace varno::schema {

// The element of `entries` whose pattern (`pattern_of(element)`) fits the
// path best, or null.
template <class Entries, class PatternOf>
auto best_pattern_match(const Entries& entries, std::span<const accessor::Accessor> path, PatternOf pattern_of)
    -> decltype(&*std::begin(entries)) {
  decltype(&*std::begin(entries)) best = nullptr;
  std::size_t best_score = 0;
  for (const auto& entry : entries) {
    const std::optional<std::size_t> score = accessor::pattern_match_score(pattern_of(entry), path);
    if (!score || (best != nullptr && *score <= best_score)) continue;
    best = &entry;
    best_score = *score;
  }
  return best;
}

struct AccessorPatternEntry {
  std::vector<accessor::PatternAccessor> pattern;
  std::uint8_t setting = 0;  // its meaning belongs to the caller
};

const AccessorPatternEntry* find_accessor_pattern_entry(const std::vector<AccessorPatternEntry>& entries,
                                                        std::span<const accessor::Accessor> path);

}  // namespace varno::schema
