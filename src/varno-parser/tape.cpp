#include "varno-parser/tape.hpp"

#include <algorithm>
#include <vector>

namespace varno::parser {
namespace {

// Each entry's parent, in one walk that keeps the innermost open node of each
// depth.
std::vector<std::uint32_t> parent_links(TapeEntries entries) {
  std::vector<std::uint32_t> parents(entries.size(), 0);
  std::vector<std::uint32_t> open;  // open[d]: the last node seen at depth d
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const TapeEntry entry = entries[i];
    const std::uint16_t depth = entry.depth;
    if (depth > 0) parents[i] = open[depth - 1];
    if (!entry.is_token()) {
      if (open.size() <= depth) open.resize(depth + 1u);
      open[depth] = i;
    }
  }
  return parents;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SyntaxElement& element) {
  return out << element.text();
}

SyntaxTape::SyntaxTape(text::LineIndex line_index, platform::GrowableArray<PackedEntry> entries,
                       std::vector<LongSubtree> long_subtrees)
    : line_index_(std::move(line_index)), entries_(std::move(entries)), long_subtrees_(std::move(long_subtrees)) {}

// The builder keeps every subtree too large for its entry, so the search
// always finds it; the end of the tape stands in for a miss.
std::uint32_t SyntaxTape::long_subtree_end(std::uint32_t index) const noexcept {
  const auto found = std::lower_bound(long_subtrees_.begin(), long_subtrees_.end(), index,
                                      [](const LongSubtree& subtree, std::uint32_t at) { return subtree.index < at; });
  return found != long_subtrees_.end() && found->index == index ? found->subtree_end : size();
}

void SyntaxTape::write_source_text(std::uint32_t index, std::string& out) const {
  out.append(source_text(index));
}

// The parent is the nearest entry before one that stands higher. Most parents
// are a few entries back (a value's key-value, a key's keys): those are found
// by looking back; the rest through the parent links, built once.
std::optional<std::uint32_t> SyntaxTape::parent(std::uint32_t index) const {
  constexpr std::uint32_t kNearby = 32;
  const std::uint16_t depth = entry(index).depth;
  if (depth == 0) return std::nullopt;
  for (std::uint32_t at = index, looked = 0; at > 0 && looked < kNearby; ++looked) {
    if (entry(--at).depth < depth) return at;
  }
  const auto& parents =
      parents_.get_or_build<std::vector<std::uint32_t>>([&] { return parent_links(entries()); });
  return parents[index];
}

// Up from the entry before it to the ancestor at its own depth: the previous
// sibling, unless that entry is the parent itself.
std::optional<SyntaxElement> SyntaxTape::prev_sibling(std::uint32_t index) const {
  const std::uint16_t depth = entry(index).depth;
  if (index == 0 || entry(index - 1).depth < depth) return std::nullopt;
  std::uint32_t previous = index - 1;
  while (entry(previous).depth > depth) previous = *parent(previous);
  return element(previous);
}

void SyntaxTape::index_out_of_bounds() { platform::internal_failure("syntax tape index out of bounds"); }

void SyntaxTape::entry_outside_source() {
  platform::internal_failure("syntax tape entry outside its source text");
}

}  // namespace varno::parser
