#include "varno-formatter/format/one_line_source.hpp"

#include <array>
#include <span>

#include "varno-formatter/format/value.hpp"

namespace varno::format {
namespace {

using lexer::SyntaxKind;

// The spaces the layout writes inside the brackets or braces of the
// container that `close` closes, and after its commas.
std::string_view inside_space(const FormatSettings& settings, SyntaxKind close) {
  return close == SyntaxKind::BRACKET_END ? settings.array_bracket_space : settings.inline_table_brace_space;
}

std::string_view comma_space(const FormatSettings& settings, SyntaxKind close) {
  return close == SyntaxKind::BRACKET_END ? settings.array_comma_space : settings.inline_table_comma_space;
}

SyntaxKind closing_of(SyntaxKind opening) {
  return opening == SyntaxKind::BRACKET_START ? SyntaxKind::BRACKET_END : SyntaxKind::BRACE_END;
}

bool is_opening(SyntaxKind kind) { return kind == SyntaxKind::BRACKET_START || kind == SyntaxKind::BRACE_START; }

}  // namespace

std::optional<std::string_view> one_line_source(const FormatSettings& settings, const parser::SyntaxTape& tape,
                                                std::uint32_t container) {
  const std::string_view source = tape.source();
  // The container's entries, read in one span; a token inside ends where the
  // entry after it starts, the last one where the container ends.
  const std::span<const parser::PackedEntry> entries = tape.packed_entries(container, tape.subtree_end(container));
  const std::uint32_t container_end = tape.end(container);
  const std::size_t count = entries.size();
  std::size_t open = 1;
  while (open < count && entries[open].is_token() && is_blank(entries[open].kind())) ++open;
  if (open >= count || !entries[open].is_token() || !is_opening(entries[open].kind())) return std::nullopt;
  // The layout writes no line break inside: a source spread over lines is
  // mostly told at once by the byte after its opening token (a closing token
  // follows that one); any other line break is a LINE_BREAK token or lies in
  // a multi-line string, which the walk below turns down.
  const std::uint32_t from = entries[open].start();
  if (source[from + 1] == '\n' || source[from + 1] == '\r') return std::nullopt;

  // Deeper nesting than this is rare; it takes the general road.
  constexpr std::size_t kDeepest = 16;
  std::array<SyntaxKind, kDeepest> closes;  // of the containers open, innermost last
  std::size_t depth = 0;
  closes[depth++] = closing_of(entries[open].kind());
  SyntaxKind previous = entries[open].kind();
  std::uint32_t previous_end = from + 1;
  const parser::PackedEntry* close = nullptr;
  // Token by token, past white space and the nodes around the tokens, until
  // the closing token of the container; a line break is no token the layout
  // writes here.
  const parser::PackedEntry* const first = entries.data();
  const parser::PackedEntry* const last = first + count;
  for (const parser::PackedEntry* at = first + open + 1;; ++at) {
    while (at != last && (!at->is_token() || at->kind() == SyntaxKind::WHITESPACE)) ++at;
    if (at == last) break;
    const parser::PackedEntry entry = *at;
    const SyntaxKind kind = entry.kind();
    const SyntaxKind close_here = closes[depth - 1];
    const bool at_key = previous == SyntaxKind::DOT ||
                        (close_here == SyntaxKind::BRACE_END &&
                         (previous == SyntaxKind::BRACE_START || previous == SyntaxKind::COMMA));
    // What the layout writes between the previous token and this one.
    std::string_view gap;
    if (kind == SyntaxKind::COMMA) {
      gap = "";
    } else if (previous == SyntaxKind::COMMA) {
      if (kind == close_here) return std::nullopt;  // a comma after the last element
      gap = comma_space(settings, close_here);
    } else if (is_opening(previous)) {
      gap = kind == close_here ? "" : inside_space(settings, close_here);
    } else if (kind == close_here) {
      gap = inside_space(settings, close_here);
    } else if (kind == SyntaxKind::DOT || previous == SyntaxKind::DOT) {
      gap = "";
    } else if (kind == SyntaxKind::EQUAL || previous == SyntaxKind::EQUAL) {
      gap = settings.key_value_equals_sign_space;
    } else {
      return std::nullopt;
    }
    const std::uint32_t start = entry.start();
    if (!source_reads(source, previous_end, start, gap)) return std::nullopt;
    const std::uint32_t end = at + 1 != last ? at[1].start() : container_end;

    if (kind == SyntaxKind::BRACKET_END || kind == SyntaxKind::BRACE_END) {
      if (kind != close_here) return std::nullopt;
      if (--depth == 0) {
        close = at;
        break;
      }
    } else if (is_opening(kind)) {
      if (at_key || depth == kDeepest) return std::nullopt;
      closes[depth++] = closing_of(kind);
    } else if (kind == SyntaxKind::BARE_KEY) {
      if (!at_key) return std::nullopt;
    } else if (lexer::is_scalar(kind)) {
      if (at_key || kind == SyntaxKind::MULTI_LINE_BASIC_STRING || kind == SyntaxKind::MULTI_LINE_LITERAL_STRING ||
          !scalar_written_as_is(settings, kind, std::string_view(source.data() + start, end - start))) {
        return std::nullopt;
      }
    } else if (kind != SyntaxKind::COMMA && kind != SyntaxKind::DOT && kind != SyntaxKind::EQUAL) {
      return std::nullopt;
    }
    previous = kind;
    previous_end = end;
  }
  if (close == nullptr) return std::nullopt;
  for (const parser::PackedEntry* at = close + 1; at != last; ++at) {
    if (!at->is_token()) return std::nullopt;
    const SyntaxKind kind = at->kind();
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::COMMENT) return std::nullopt;
  }
  return source.substr(from, close->start() + 1 - from);
}

void write_one_line_source(FormatContext& context, const ast::SyntaxView& container, std::string_view text,
                           std::optional<std::uint64_t> comment_column) {
  context.write_indent();
  context.write_str(text);
  // Past a width budget the layout stops before the closing token and what follows.
  if (context.width_exceeded()) return;
  const parser::SyntaxTape& tape = container.tape();
  const std::uint32_t last = tape.subtree_end(container.index()) - 1;
  if (tape.kind(last) == SyntaxKind::COMMENT) {
    format_aligned_trailing_comment(context, ast::Comment(tape, last), comment_column);
  }
}

}  // namespace varno::format
