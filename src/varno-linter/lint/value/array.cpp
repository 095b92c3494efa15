#include "varno-linter/lint/value/array.hpp"

#include "varno-linter/lint/value.hpp"
#include "varno-linter/rule/missing_comma.hpp"

namespace varno::linter {

void lint_array(const ast::Array& array, LintContext& context) {
  // Two walks over the elements, so that the missing commas come before the
  // findings inside the elements and no list of the elements is kept. Only
  // arrays and inline tables have findings of their own inside, so the second
  // walk is left out when the first met none: most arrays hold scalars only.
  const parser::SyntaxTape& tape = array.tape();
  MissingComma missing(tape, LintWarningKind::MissingArrayComma, context);
  bool holds_containers = false;
  for (auto entries = CommaEntryCursor::of_array(array); const auto entry = entries.next();) {
    missing.see(*entry);
    const lexer::SyntaxKind kind = tape.kind(entry->element);
    holds_containers |= kind == lexer::SyntaxKind::ARRAY || kind == lexer::SyntaxKind::INLINE_TABLE;
  }
  if (!holds_containers) return;
  for (auto entries = CommaEntryCursor::of_array(array); const auto entry = entries.next();) {
    lint_value_node(tape, entry->element, context);
  }
}

}  // namespace varno::linter
