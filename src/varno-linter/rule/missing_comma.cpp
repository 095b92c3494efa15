#include "varno-linter/rule/missing_comma.hpp"

#include <utility>

#include "varno-ast-syntax/finding_range.hpp"

namespace varno::linter {

using lexer::SyntaxKind;

CommaEntryCursor::CommaEntryCursor(const ast::SyntaxView& composite, SyntaxKind opening, SyntaxKind group_kind,
                                   bool values)
    : tape_(&composite.tape()), group_kind_(group_kind), values_(values) {
  const parser::SyntaxTape& tape = *tape_;
  const std::uint32_t node = composite.index();
  child_end_ = tape.subtree_end(node);
  child_ = tape.is_token(node) ? child_end_ : node + 1;
  // Past the first child of the opening kind; without one the walk is empty.
  done_ = true;
  while (child_ < child_end_) {
    const std::uint32_t child = child_;
    child_ = tape.subtree_end(child);
    if (tape.kind(child) == opening) {
      done_ = false;
      break;
    }
  }
}

CommaEntryCursor CommaEntryCursor::of_array(const ast::Array& array) {
  return CommaEntryCursor(array, SyntaxKind::BRACKET_START, SyntaxKind::VALUE_WITH_COMMA_GROUP, true);
}

CommaEntryCursor CommaEntryCursor::of_inline_table(const ast::InlineTable& table) {
  return CommaEntryCursor(table, SyntaxKind::BRACE_START, SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP, false);
}

// Inside each element group, an element waits for its comma until the next
// element or the group's end.
std::optional<CommaEntry> CommaEntryCursor::next() {
  const parser::SyntaxTape& tape = *tape_;
  while (!done_) {
    while (at_ < group_end_) {
      const std::uint32_t node = at_;
      at_ = tape.subtree_end(node);
      if (tape.is_token(node)) continue;
      const SyntaxKind kind = tape.kind(node);
      if (is_element(kind)) {
        const std::optional<std::uint32_t> before = std::exchange(pending_, node);
        if (before) return CommaEntry{*before, std::nullopt};
      } else if (kind == SyntaxKind::COMMA && pending_) {
        return CommaEntry{*std::exchange(pending_, std::nullopt), node};
      }
    }
    if (pending_) return CommaEntry{*std::exchange(pending_, std::nullopt), std::nullopt};
    if (child_ >= child_end_) {
      done_ = true;
      break;
    }
    const std::uint32_t group = child_;
    child_ = tape.subtree_end(group);
    if (!tape.is_token(group) && tape.kind(group) == group_kind_) {
      at_ = group + 1;
      group_end_ = child_;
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
