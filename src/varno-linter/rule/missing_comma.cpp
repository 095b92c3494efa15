#include "varno-linter/rule/missing_comma.hpp"

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/finding_range.hpp"

namespace varno::linter {
namespace {

using lexer::SyntaxKind;

// Walks the children after the opening token: inside each element group, an
// element waits for its comma until the next element or the group's end.
using OpeningStep = std::optional<parser::SyntaxElement> (*)(ast::ChildIter&);

template <class IsElement>
void comma_entries(const ast::SyntaxView& composite, OpeningStep opening, SyntaxKind group_kind,
                   IsElement is_element, std::vector<CommaEntry>& entries) {
  const parser::SyntaxTape& tape = composite.tape();
  ast::ChildIter children(composite);
  if (!opening(children)) return;
  while (const auto child = children.next()) {
    if (child->is_token || child->kind() != group_kind) continue;
    bool has_pending = false;
    std::uint32_t pending = 0;
    for (const std::uint32_t node : tape.children(child->index)) {
      const parser::TapeEntry& entry = tape.entry(node);
      if (entry.is_token()) continue;
      if (is_element(entry)) {
        if (has_pending) entries.push_back(CommaEntry{pending, std::nullopt});
        has_pending = true;
        pending = node;
      } else if (entry.kind == SyntaxKind::COMMA && has_pending) {
        entries.push_back(CommaEntry{pending, node});
        has_pending = false;
      }
    }
    if (has_pending) entries.push_back(CommaEntry{pending, std::nullopt});
  }
}

}  // namespace

void inline_table_comma_entries(const ast::InlineTable& table, std::vector<CommaEntry>& entries) {
  comma_entries(
      table, ast::next_inline_table_element, SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP,
      [](const parser::TapeEntry& entry) { return entry.kind == SyntaxKind::KEY_VALUE; }, entries);
}

void array_comma_entries(const ast::Array& array, std::vector<CommaEntry>& entries) {
  comma_entries(
      array, ast::next_array_element, SyntaxKind::VALUE_WITH_COMMA_GROUP,
      [](const parser::TapeEntry& entry) { return ast::is_value_kind(entry.kind); }, entries);
}

void missing_comma(const parser::SyntaxTape& tape, std::span<const CommaEntry> entries, LintWarningKind kind,
                   LintContext& context) {
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    if (entries[i].comma) continue;
    // Where the comma belongs: after the element, before a comment behind it.
    const std::uint32_t end = ast::finding_range(tape, entries[i].element).end;
    push_lint_warning(LintWarning{text::Span{end, end}, kind, SeverityLevel::Error}, context.diagnostics);
  }
}

}  // namespace varno::linter
