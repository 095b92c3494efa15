#pragma once
// What one resolution carries down its nested runs: the references followed
// so far, which stop a chain that comes back to itself, and the depth of
// nesting, which stops a chain that nests past any real schema.

#include <cstddef>
#include <string>
#include <unordered_set>

#include "varno-schema-store/schema/current_schema.hpp"

namespace varno::schema {

// References followed by one resolution, or passes of one pointer lookup;
// far beyond any real schema, a bound on hostile ones.
inline constexpr std::size_t kMaxResolutionLinks = 10000;
// Runs nested inside one another (an anchor of another document, a pointer
// target that is a reference); each nesting holds a few stack frames.
inline constexpr std::size_t kMaxNestedRuns = 32;

struct ResolutionChain {
  // "base URI" "\n" "kind" "\n" "reference text" of each reference followed.
  std::unordered_set<std::string> followed;
  std::size_t depth = 0;
};

// A nested run on the same chain: none once the nesting is too deep.
StoreResult<std::optional<CurrentSchema>> resolve_nested(ReferableValueSchema& referable, const SchemaPlace& place,
                                                         SchemaSource& store, ResolutionChain& chain);

}  // namespace varno::schema
