#pragma once
// The lint task of a key-value: its value's task. Keys have no rule; a
// key-value left without a value by the parser has nothing to lint.

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint/value.hpp"
#include "varno-linter/lint_context.hpp"

namespace varno::linter {

// Defined here: it runs once per key-value of the document and mostly finds a
// scalar, so the walk stays in the caller's loop.
inline void lint_key_value(const ast::KeyValue& key_value, LintContext& context) {
  // The value node is the first child node of a value kind; the children
  // before it are passed over by their kind, read field by field.
  const parser::SyntaxTape& tape = key_value.tape();
  for (const std::uint32_t child : tape.children(key_value.index())) {
    if (tape.is_token(child) || !ast::is_value_kind(tape.kind(child))) continue;
    lint_value_node(tape, child, context);
    return;
  }
}

}  // namespace varno::linter
