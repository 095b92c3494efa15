/*
 * Hands a host name to the generated matcher, through the caller's cursor or one built over the
 * whole text.
 */
#include "public-suffix/find_public_suffix.hpp"

#include <cstdint>
#include <limits>

#include "public-suffix/suffix_nodes.hpp"

namespace varno::public_suffix {

SuffixMatch find_public_suffix(LabelCursor& cursor) { return detail::match_root(cursor); }

SuffixMatch find_public_suffix(std::string_view name) {
  constexpr std::size_t max_length = std::numeric_limits<std::uint32_t>::max();
  // Cutting at the left keeps the right end, where matching starts.
  if (name.size() > max_length) name.remove_prefix(name.size() - max_length);
  LabelCursor cursor{{name.data(), static_cast<std::uint32_t>(name.size())}, false};
  return find_public_suffix(cursor);
}

}  // namespace varno::public_suffix
