/*
 * Gathers key-values and the commas behind them in one walk, and reports those commas in a
 * separate step. The caller's lists are only appended to, so several groups can share them.
 */
#include "varno-linter/rule/trailing_comma.hpp"

#include "varno-linter/lint/key_value.hpp"
#include "varno-linter/lint_warning.hpp"

namespace varno::linter {

void gather_key_value_group(const parser::SyntaxTape& tape, std::uint32_t group,
                            std::vector<KeyValueParts>& key_values, std::vector<text::Span>& trailing_commas) {
  // Set by a key-value and cleared by its first comma: of KEY_VALUE, COMMA, COMMA only the first
  // comma is recorded, and a leading one is ignored.
  bool after_key_value = false;
  for (const std::uint32_t child : tape.children(group)) {
    if (tape.is_token(child)) continue;
    const lexer::SyntaxKind kind = tape.kind(child);
    if (kind == lexer::SyntaxKind::KEY_VALUE) {
      key_values.push_back(key_value_parts(tape, child));
      after_key_value = true;
    } else if (kind == lexer::SyntaxKind::COMMA && after_key_value) {
      after_key_value = false;
      // COMMA is the kind of both the node and its token; the token's span leaves out whatever
      // else the node holds.
      for (const std::uint32_t token : tape.children(child)) {
        if (tape.kind(token) != lexer::SyntaxKind::COMMA) continue;
        trailing_commas.push_back(tape.span(token));
        break;
      }
    }
  }
}

void push_trailing_commas(std::span<const text::Span> trailing_commas, LintContext& context) {
  for (const text::Span range : trailing_commas) {
    context.report(LintWarning{range, LintWarningKind::ForbiddenKeyValueTrailingComma, SeverityLevel::Error});
  }
}

}  // namespace varno::linter
