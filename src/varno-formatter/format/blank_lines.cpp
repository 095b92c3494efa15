#include "varno-formatter/format/blank_lines.hpp"

#include <algorithm>

namespace varno::format {

// The siblings before the node that are line breaks and white space are the
// entries just before it at its own depth: an entry deeper down belongs to a
// previous sibling node, one higher up is the parent.
std::uint8_t blank_lines_before(const ast::SyntaxView& node) {
  const parser::SyntaxTape& tape = node.tape();
  const std::uint16_t depth = node.entry().depth;
  std::uint32_t line_breaks = 0;
  for (std::uint32_t i = node.index(); i > 0; --i) {
    const parser::TapeEntry& sibling = tape.entry(i - 1);
    if (sibling.depth != depth || !sibling.is_token()) break;
    if (sibling.kind == lexer::SyntaxKind::LINE_BREAK) {
      ++line_breaks;
    } else if (sibling.kind != lexer::SyntaxKind::WHITESPACE) {
      break;
    }
  }
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(line_breaks <= 1 ? 0 : line_breaks - 1, 255));
}

void write_item_separator(FormatContext& context, const ast::SyntaxView& item) {
  const std::uint8_t kept = std::min(blank_lines_before(item), context.settings().group_blank_lines_limit);
  context.write_line_ending(std::uint32_t{kept} + 1);
}

}  // namespace varno::format
