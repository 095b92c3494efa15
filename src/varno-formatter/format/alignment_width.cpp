/*
 * Scans the text once, line by line, keeping the largest grapheme cluster count.
 */
#include "varno-formatter/format/alignment_width.hpp"

#include <algorithm>

#include "platform/unicode.hpp"

namespace varno::format {

std::uint64_t alignment_width(std::string_view text) {
  std::uint64_t widest = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    widest = std::max(widest, platform::count_grapheme_clusters(line));
    if (end == std::string_view::npos) return widest;
    // After a final line feed this equals the text's size, which substr still accepts, yielding an
    // empty last line.
    start = end + 1;
  }
}

}  // namespace varno::format
