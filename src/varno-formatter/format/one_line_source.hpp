#pragma once
// Arrays and inline tables whose source already reads as their one-line
// layout, copied as they stand instead of laid out element by element.

#include <cstdint>
#include <optional>
#include <string_view>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"
#include "varno-formatter/format/settings.hpp"
#include "varno-parser/tape.hpp"

namespace varno::format {

// White space or a line break: what the layout writes anew around tokens.
inline bool is_blank(lexer::SyntaxKind kind) {
  return kind == lexer::SyntaxKind::WHITESPACE || kind == lexer::SyntaxKind::LINE_BREAK;
}

// Whether the source bytes from `from` to `to` are `text`, a short piece
// (an equals sign, a gap of spaces): compared byte by byte, which costs less
// than a call for so few. False when `to` lies before `from`.
inline bool source_reads(std::string_view source, std::uint32_t from, std::uint32_t to, std::string_view text) {
  if (to < from || to - from != text.size()) return false;
  for (const char c : text) {
    if (source[from++] != c) return false;
  }
  return true;
}

// The source of the ARRAY or INLINE_TABLE node `container` from its opening
// to its closing bracket or brace, when that text is what its one-line layout
// writes: no comment, line break or multi-line string anywhere, bare keys,
// scalars as the style writes them, no comma after a last element, and
// exactly the spaces the layout puts inside brackets and braces, after commas
// and around equals signs ("[]" and "{}" when empty). Only white space may
// stand before it, and white space and a trailing comment after it. None
// otherwise.
//
// Such a container takes one line wherever no line width applies; under a
// line width the caller decides first, and asks only about containers whose
// elements are scalars.
std::optional<std::string_view> one_line_source(const FormatSettings& settings, const parser::SyntaxTape& tape,
                                                std::uint32_t container);

// The layout of a container that `one_line_source` gave `text` for: the
// indentation, the text and the container's trailing comment.
void write_one_line_source(FormatContext& context, const ast::SyntaxView& container, std::string_view text,
                           std::optional<std::uint64_t> comment_column);

}  // namespace varno::format
