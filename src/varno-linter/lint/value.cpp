#include "varno-linter/lint/value.hpp"

#include "varno-linter/lint/value/array.hpp"
#include "varno-linter/lint/value/inline_table.hpp"

namespace varno::linter {

void lint_value_node(const parser::SyntaxTape& tape, std::uint32_t index, LintContext& context) {
  if (tape.is_token(index)) return;
  switch (tape.kind(index)) {
    case lexer::SyntaxKind::ARRAY:
      lint_array(ast::Array(tape, index), context);
      break;
    case lexer::SyntaxKind::INLINE_TABLE:
      lint_inline_table(ast::InlineTable(tape, index), context);
      break;
    default:
      break;
  }
}

}  // namespace varno::linter
