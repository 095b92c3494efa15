#pragma once
// Widths of laid-out text in grapheme clusters, the unit of every alignment
// column and of the line width.

#include <cstdint>
#include <string_view>

namespace varno::format {

// The widest line of `text`: lines end at each line feed, and a carriage
// return that ends a line is not counted.
std::uint64_t alignment_width(std::string_view text);

}  // namespace varno::format
