#include "varno-parser/tape.hpp"

namespace varno::parser {

std::ostream& operator<<(std::ostream& out, const SyntaxElement& element) {
  return out << element.text();
}

SyntaxTape::SyntaxTape(text::LineIndex line_index, std::vector<TapeEntry> entries,
                       std::vector<std::uint32_t> token_entries)
    : line_index_(std::move(line_index)),
      entries_(std::move(entries)),
      token_entries_(std::move(token_entries)) {}

void SyntaxTape::write_source_text(std::uint32_t index, std::string& out) const {
  out.append(source_text(index));
}

void SyntaxTape::index_out_of_bounds() { platform::internal_failure("syntax tape index out of bounds"); }

void SyntaxTape::entry_outside_source() {
  platform::internal_failure("syntax tape entry outside its source text");
}

}  // namespace varno::parser
