#include "varno-parser/tape.hpp"

#include <vector>

namespace varno::parser {
namespace {

// Each entry's parent, in one walk that keeps the innermost open node of each
// depth.
std::vector<std::uint32_t> parent_links(const SyntaxTape& tape) {
  std::vector<std::uint32_t> parents(tape.size(), 0);
  std::vector<std::uint32_t> open;  // open[d]: the last node seen at depth d
  for (std::uint32_t i = 0; i < tape.size(); ++i) {
    const std::uint16_t depth = tape.depth(i);
    if (depth > 0) parents[i] = open[depth - 1];
    if (!tape.is_token(i)) {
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


void SyntaxTape::write_source_text(std::uint32_t index, std::string& out) const {
  out.append(source_text(index));
}

// The parent is the nearest entry before one that stands higher. Most parents
// are a few entries back (a value's key-value, a key's keys): those are found
// by looking back; the rest through the parent links, built once.
std::optional<std::uint32_t> SyntaxTape::parent(std::uint32_t index) const {
  constexpr std::uint32_t kNearby = 32;
  const std::uint16_t depth = this->depth(index);
  if (depth == 0) return std::nullopt;
  for (std::uint32_t at = index, looked = 0; at > 0 && looked < kNearby; ++looked) {
    if (this->depth(--at) < depth) return at;
  }
  const auto& parents =
      parents_.get_or_build<std::vector<std::uint32_t>>([&] { return parent_links(*this); });
  return parents[index];
}

// Up from the entry before it to the ancestor at its own depth: the previous
// sibling, unless that entry is the parent itself.
std::optional<SyntaxElement> SyntaxTape::prev_sibling(std::uint32_t index) const {
  const std::uint16_t depth = this->depth(index);
  if (index == 0 || this->depth(index - 1) < depth) return std::nullopt;
  std::uint32_t previous = index - 1;
  while (this->depth(previous) > depth) previous = *parent(previous);
  return element(previous);
}

void SyntaxTape::index_out_of_bounds() { platform::internal_failure("syntax tape index out of bounds"); }

void SyntaxTape::entry_outside_source() {
  platform::internal_failure("syntax tape entry outside its source text");
}

}  // namespace varno::parser
