#include "varno-linter/lint/key_value.hpp"

#include "varno-linter/lint/value.hpp"

namespace varno::linter {

void lint_key_value(const ast::KeyValue& key_value, LintContext& context) {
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
