#include "varno-parser/tape.hpp"

namespace varno::parser {

const TapeEntry& SyntaxElement::entry() const { return tape->entry(index); }

std::string_view SyntaxElement::text() const { return tape->source_text(index); }

std::ostream& operator<<(std::ostream& out, const SyntaxElement& element) {
  return out << element.text();
}

SyntaxTape::SyntaxTape(text::LineIndex line_index, std::vector<TapeEntry> entries,
                       std::vector<std::uint32_t> token_entries)
    : line_index_(std::move(line_index)),
      entries_(std::move(entries)),
      token_entries_(std::move(token_entries)) {}

std::string_view SyntaxTape::source_text(std::uint32_t index) const {
  const TapeEntry& e = entry(index);
  const std::string_view text = source();
  if (e.start > e.end || e.end > text.size()) {
    platform::internal_failure("syntax tape entry outside its source text");
  }
  return text.substr(e.start, e.end - e.start);
}

void SyntaxTape::write_source_text(std::uint32_t index, std::string& out) const {
  out.append(source_text(index));
}

std::optional<std::uint32_t> SyntaxTape::parent(std::uint32_t index) const {
  const std::int32_t parent = entry(index).parent;
  if (parent < 0) return std::nullopt;
  return static_cast<std::uint32_t>(parent);
}

std::optional<std::uint32_t> SyntaxTape::first_child(std::uint32_t index) const {
  if (index + 1 >= entry(index).subtree_end) return std::nullopt;
  return index + 1;
}

std::optional<std::uint32_t> SyntaxTape::next_sibling(std::uint32_t index) const {
  const TapeEntry& e = entry(index);
  if (e.parent < 0) return std::nullopt;
  if (e.subtree_end >= entries_[static_cast<std::uint32_t>(e.parent)].subtree_end) {
    return std::nullopt;
  }
  return e.subtree_end;
}

ChildRange SyntaxTape::children(std::uint32_t index) const {
  const TapeEntry& e = entry(index);
  const std::uint32_t first = e.is_token() ? e.subtree_end : index + 1;
  return ChildRange(entries_.data(), first, e.subtree_end);
}

std::optional<SyntaxElement> SyntaxTape::prev_sibling(std::uint32_t index) const {
  const std::int32_t previous = entry(index).prev_sibling;
  if (previous < 0) return std::nullopt;
  return element(static_cast<std::uint32_t>(previous));
}

std::optional<SyntaxElement> SyntaxTape::last_token(std::uint32_t index) const {
  const TapeEntry& node = entry(index);
  if (node.is_token()) return std::nullopt;
  for (std::uint32_t i = node.subtree_end; i > index + 1; --i) {
    if (entries_[i - 1].is_token()) return element(i - 1);
  }
  return std::nullopt;
}

}  // namespace varno::parser
