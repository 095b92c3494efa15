#include "varno-linter/rule/trailing_comma.hpp"

#include "varno-linter/lint_warning.hpp"

namespace varno::linter {

void trailing_comma(const ast::KeyValueGroup& group, LintContext& context) {
  const parser::SyntaxTape& tape = group.tape();
  bool after_key_value = false;
  for (const std::uint32_t child : group.children()) {
    const parser::TapeEntry& entry = tape.entry(child);
    if (entry.is_token()) continue;
    if (entry.kind == lexer::SyntaxKind::KEY_VALUE) {
      after_key_value = true;
    } else if (entry.kind == lexer::SyntaxKind::COMMA && after_key_value) {
      after_key_value = false;
      for (const std::uint32_t token : tape.children(child)) {
        if (tape.kind(token) != lexer::SyntaxKind::COMMA) continue;
        push_lint_warning(LintWarning{tape.span(token), LintWarningKind::ForbiddenKeyValueTrailingComma,
                                      SeverityLevel::Error},
                          context.diagnostics);
        break;
      }
    }
  }
}

}  // namespace varno::linter
