#include "varno-linter/rule/inline_table_toml_version.hpp"

#include <optional>
#include <string_view>

namespace varno::linter {
namespace {

using lexer::SyntaxKind;

// One finding over the braces when a child between them holds a line break.
void single_line(const ast::InlineTable& table, LintContext& context) {
  const parser::SyntaxTape& tape = table.tape();
  // Every LINE_BREAK token holds a "\n": a table whose text has none has no
  // line break among its children, and most tables are on one line.
  const text::Span whole = table.span();
  if (tape.source().substr(whole.start, whole.end - whole.start).find('\n') == std::string_view::npos) return;
  std::optional<std::uint32_t> brace_start;
  bool broken = false;
  std::uint32_t end = table.span().end;  // "}", or the table's end without one
  for (const std::uint32_t child : table.children()) {
    const parser::TapeEntry& entry = tape.entry(child);
    if (!brace_start) {
      if (entry.kind == SyntaxKind::BRACE_START) brace_start = entry.start;
      continue;
    }
    if (entry.kind == SyntaxKind::BRACE_END) {
      end = tape.end(child);
      break;
    }
    if (!broken) broken = ast::has_line_break(tape, child);
  }
  if (!brace_start || !broken) return;
  context.report(
      LintWarning{text::Span{*brace_start, end}, LintWarningKind::InlineTableMustSingleLine, SeverityLevel::Error});
}

// The comma after the last key-value.
void last_comma(const parser::SyntaxTape& tape, std::span<const CommaEntry> entries, LintContext& context) {
  if (entries.empty() || !entries.back().comma) return;
  for (const std::uint32_t token : tape.children(*entries.back().comma)) {
    if (tape.kind(token) != SyntaxKind::COMMA) continue;
    context.report(
        LintWarning{tape.span(token), LintWarningKind::ForbiddenInlineTableLastComma, SeverityLevel::Error});
    return;
  }
}

}  // namespace

void inline_table_toml_version(const ast::InlineTable& table, std::span<const CommaEntry> entries,
                               LintContext& context) {
  single_line(table, context);
  last_comma(table.tape(), entries, context);
}

}  // namespace varno::linter
