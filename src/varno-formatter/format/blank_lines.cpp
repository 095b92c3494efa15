#include "varno-formatter/format/blank_lines.hpp"

#include <algorithm>

namespace varno::format {

std::uint8_t blank_lines_before(const ast::SyntaxView& node) {
  std::uint32_t line_breaks = 0;
  for (auto sibling = node.tape().prev_sibling(node.index()); sibling; sibling = sibling->tape->prev_sibling(sibling->index)) {
    if (sibling->kind() == lexer::SyntaxKind::LINE_BREAK) {
      ++line_breaks;
    } else if (sibling->kind() != lexer::SyntaxKind::WHITESPACE) {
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
