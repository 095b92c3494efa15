#pragma once
// The lint task of a value, by its kind: arrays and inline tables have rules
// of their own (value/); the fourteen scalar kinds have none.

#include <cstdint>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

// The task of an ARRAY or INLINE_TABLE node at `index` of `tape`.
void lint_container_node(const parser::SyntaxTape& tape, std::uint32_t index, LintContext& context);

// The task of the value node at `index` of `tape`, chosen by the node's kind
// alone: no view is made of a scalar, which has nothing to lint. The kind is
// read here, in the caller, so that a scalar costs no call: most values are
// scalars.
inline void lint_value_node(const parser::SyntaxTape& tape, std::uint32_t index, LintContext& context) {
  if (tape.is_token(index)) return;
  const lexer::SyntaxKind kind = tape.kind(index);
  if (kind == lexer::SyntaxKind::ARRAY || kind == lexer::SyntaxKind::INLINE_TABLE) {
    lint_container_node(tape, index, context);
  }
}

}  // namespace varno::linter
