#pragma once
// "missing-array-comma" and "missing-inline-table-comma": the elements of an
// array or an inline table are separated by commas. Each element but the last
// needs one; a missing comma is reported as the empty range right after its
// element.

#include <cstdint>
#include <optional>
#include <utility>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"
#include "varno-linter/lint_warning.hpp"

namespace varno::linter {

// The elements of the element groups (KEY_VALUE_WITH_COMMA_GROUP in an inline
// table, VALUE_WITH_COMMA_GROUP in an array) after the opening brace or
// bracket, in document order, each with its comma (CommaEntry, in
// lint_context.hpp), one at a time; a walk that allocates nothing, so that
// the elements of a large array are never listed. It reads the tape field by
// field (kind, flag, subtree end), never an entry whole.
class CommaEntryCursor {
 public:
  static CommaEntryCursor of_array(const ast::Array& array);
  static CommaEntryCursor of_inline_table(const ast::InlineTable& table);

  // The next entry, or none at the end. Defined here so that the walks of
  // the arrays and inline tables keep the cursor in registers: it runs once
  // per element of every container of the document.
  [[gnu::always_inline]] std::optional<CommaEntry> next();

 private:
  CommaEntryCursor(const ast::SyntaxView& composite, lexer::SyntaxKind opening, lexer::SyntaxKind group_kind,
                   bool values);
  // An element of this container: a value node in an array, a KEY_VALUE in
  // an inline table.
  bool is_element(lexer::SyntaxKind kind) const {
    return values_ ? ast::is_value_kind(kind) : kind == lexer::SyntaxKind::KEY_VALUE;
  }

  const parser::SyntaxTape* tape_;
  // The walk over the container's children after the opening token: the next
  // child and the container's end.
  std::uint32_t child_ = 0;
  std::uint32_t child_end_ = 0;
  lexer::SyntaxKind group_kind_;
  bool values_;
  // The walk inside the current element group: its next child and its end.
  std::uint32_t at_ = 0;
  std::uint32_t group_end_ = 0;
  std::optional<std::uint32_t> pending_;  // an element waiting for its comma
  bool done_ = false;
};

inline CommaEntryCursor::CommaEntryCursor(const ast::SyntaxView& composite, lexer::SyntaxKind opening,
                                          lexer::SyntaxKind group_kind, bool values)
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

inline CommaEntryCursor CommaEntryCursor::of_array(const ast::Array& array) {
  return CommaEntryCursor(array, lexer::SyntaxKind::BRACKET_START, lexer::SyntaxKind::VALUE_WITH_COMMA_GROUP, true);
}

inline CommaEntryCursor CommaEntryCursor::of_inline_table(const ast::InlineTable& table) {
  return CommaEntryCursor(table, lexer::SyntaxKind::BRACE_START, lexer::SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP, false);
}

// Inside each element group, an element waits for its comma until the next
// element or the group's end.
inline std::optional<CommaEntry> CommaEntryCursor::next() {
  const parser::SyntaxTape& tape = *tape_;
  while (!done_) {
    while (at_ < group_end_) {
      const std::uint32_t node = at_;
      at_ = tape.subtree_end(node);
      if (tape.is_token(node)) continue;
      const lexer::SyntaxKind kind = tape.kind(node);
      if (is_element(kind)) {
        const std::optional<std::uint32_t> before = std::exchange(pending_, node);
        if (before) return CommaEntry{*before, std::nullopt};
      } else if (kind == lexer::SyntaxKind::COMMA && pending_) {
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

// Pushes `kind` at level error after every entry but the last that has no
// comma, as the entries are seen in order.
class MissingComma {
 public:
  MissingComma(const parser::SyntaxTape& tape, LintWarningKind kind, LintContext& context)
      : tape_(&tape), kind_(kind), context_(&context) {}
  void see(const CommaEntry& entry) {
    if (waiting_) [[unlikely]] report(*waiting_);
    waiting_ = entry.comma ? std::nullopt : std::optional<std::uint32_t>(entry.element);
  }

 private:
  // The finding after `element`, whose comma is missing.
  void report(std::uint32_t element);

  const parser::SyntaxTape* tape_;
  LintWarningKind kind_;
  LintContext* context_;
  std::optional<std::uint32_t> waiting_;  // the element before, when it has no comma
};

}  // namespace varno::linter
