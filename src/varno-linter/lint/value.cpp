/*
 * Sends a container node to its own task; any kind but ARRAY is viewed as an inline table, so
 * callers must check the kind first.
 */
#include "varno-linter/lint/value.hpp"

#include "varno-linter/lint/value/array.hpp"
#include "varno-linter/lint/value/inline_table.hpp"

namespace varno::linter {

void lint_container_node(const parser::SyntaxTape& tape, std::uint32_t index, LintContext& context) {
  if (tape.kind(index) == lexer::SyntaxKind::ARRAY) {
    lint_array(ast::Array(tape, index), context);
  } else {
    lint_inline_table(ast::InlineTable(tape, index), context);
  }
}

}  // namespace varno::linter
