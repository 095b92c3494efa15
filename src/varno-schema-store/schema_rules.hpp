#pragma once
// Lookups of the rules a configuration sets for one schema: the override that
// fits a value's path best.

#include <span>
#include <vector>

#include "varno-accessor/accessor.hpp"
#include "varno-schema-store/schema_entry.hpp"

namespace varno::schema_store {

// The override whose pattern fits the path with the most exact steps; the
// first of those on a tie; none when no pattern fits.
template <class Override>
const Override* best_matching_override(const std::vector<Override>& overrides,
                                       std::span<const accessor::Accessor> path) {
  const Override* best = nullptr;
  std::size_t best_score = 0;
  for (const auto& candidate : overrides) {
    const auto score = accessor::pattern_match_score(candidate.pattern, path);
    if (!score || (best != nullptr && *score <= best_score)) continue;
    best = &candidate;
    best_score = *score;
  }
  return best;
}

}  // namespace varno::schema_store
