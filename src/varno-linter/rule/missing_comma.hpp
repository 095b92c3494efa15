#pragma once
// "missing-array-comma" and "missing-inline-table-comma": the elements of an
// array or an inline table are separated by commas. Each element but the last
// needs one; a missing comma is reported as the empty range right after its
// element.

#include <cstdint>
#include <optional>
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

  // The next entry, or none at the end.
  std::optional<CommaEntry> next();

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

// Pushes `kind` at level error after every entry but the last that has no
// comma, as the entries are seen in order.
class MissingComma {
 public:
  MissingComma(const parser::SyntaxTape& tape, LintWarningKind kind, LintContext& context)
      : tape_(&tape), kind_(kind), context_(&context) {}
  void see(const CommaEntry& entry);

 private:
  const parser::SyntaxTape* tape_;
  LintWarningKind kind_;
  LintContext* context_;
  std::optional<std::uint32_t> waiting_;  // the element before, when it has no comma
};

}  // namespace varno::linter
