/*
 * Picks the best fitting entry through the shared template, with a projection that returns each
 * pattern by reference, so no pattern is copied.
 */
#include "varno-schema-store/schema/accessor_pattern_lookup.hpp"

namespace varno::schema {

const AccessorPatternEntry* find_accessor_pattern_entry(const std::vector<AccessorPatternEntry>& entries,
                                                        std::span<const accessor::Accessor> path) {
  return best_pattern_match(entries, path, [](const AccessorPatternEntry& entry) -> const auto& { return entry.pattern; });
}

}  // namespace varno::schema
