#include "varno-linter/rule/missing_comma.hpp"

#include <utility>

#include "varno-ast-syntax/finding_range.hpp"

namespace varno::linter {

using lexer::SyntaxKind;

CommaEntryCursor::CommaEntryCursor(const ast::SyntaxView& composite, OpeningStep opening, SyntaxKind group_kind,
                                   IsElement is_element)
    : tape_(&composite.tape()), groups_(composite), group_kind_(group_kind), is_element_(is_element) {
  done_ = !opening(groups_);
}

CommaEntryCursor CommaEntryCursor::of_array(const ast::Array& array) {
  return CommaEntryCursor(array, ast::next_array_element, SyntaxKind::VALUE_WITH_COMMA_GROUP,
                          [](SyntaxKind kind) { return ast::is_value_kind(kind); });
}

CommaEntryCursor CommaEntryCursor::of_inline_table(const ast::InlineTable& table) {
  return CommaEntryCursor(table, ast::next_inline_table_element, SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP,
                          [](SyntaxKind kind) { return kind == SyntaxKind::KEY_VALUE; });
}

// Inside each element group, an element waits for its comma until the next
// element or the group's end.
std::optional<CommaEntry> CommaEntryCursor::next() {
  while (!done_) {
    while (at_ < group_end_) {
      const std::uint32_t node = at_;
      const parser::TapeEntry entry = tape_->entry(node);
      at_ = entry.subtree_end;
      if (entry.is_token()) continue;
      if (is_element_(entry.kind)) {
        const std::optional<std::uint32_t> before = std::exchange(pending_, node);
        if (before) return CommaEntry{*before, std::nullopt};
      } else if (entry.kind == SyntaxKind::COMMA && pending_) {
        return CommaEntry{*std::exchange(pending_, std::nullopt), node};
      }
    }
    if (pending_) return CommaEntry{*std::exchange(pending_, std::nullopt), std::nullopt};
    const auto group = groups_.next();
    if (!group) {
      done_ = true;
    } else if (!group->is_token && group->kind() == group_kind_) {
      at_ = group->index + 1;
      group_end_ = tape_->entry(group->index).subtree_end;
    }
  }
  return std::nullopt;
}

void MissingComma::see(const CommaEntry& entry) {
  if (waiting_) {
    // Where the comma belongs: after the element, before a comment behind it.
    const std::uint32_t end = ast::finding_range(*tape_, *waiting_).end;
    push_lint_warning(LintWarning{text::Span{end, end}, kind_, SeverityLevel::Error}, context_->diagnostics);
  }
  waiting_ = entry.comma ? std::nullopt : std::optional<std::uint32_t>(entry.element);
}

}  // namespace varno::linter
