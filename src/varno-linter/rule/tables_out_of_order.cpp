#include "varno-linter/rule/tables_out_of_order.hpp"

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-linter/rule/order_groups.hpp"

namespace varno::linter {
namespace {

std::optional<ast::Keys> header_keys(const parser::SyntaxTape& tape, std::uint32_t child) {
  if (const auto table = ast::cast<ast::Table>(tape, child)) return table->keys();
  if (const auto array_of_table = ast::cast<ast::ArrayOfTable>(tape, child)) return array_of_table->keys();
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> first_raw_key_text(const ast::Keys& keys, std::string_view source) {
  const auto key_nodes = keys.key_nodes();
  if (key_nodes.begin() == key_nodes.end()) return std::nullopt;
  const parser::SyntaxTape& tape = keys.tape();
  const std::uint32_t node = (*key_nodes.begin()).index;
  const text::Span span = tape.span(ast::text_node_token(tape, node));
  std::string_view text = source.substr(span.start, span.end - span.start);
  // A quoted key without its quotes; its escapes stay as written.
  if (tape.kind(node) != lexer::SyntaxKind::BARE_KEY && text.size() >= 2) text = text.substr(1, text.size() - 2);
  return text;
}

void tables_out_of_order(const parser::SyntaxTape& tape, std::span<const std::uint32_t> headers, SeverityLevel level,
                         LintContext& context) {
  OrderGroups groups(context.scratch.order_groups, 0, tape, ast::TrailingComment::Included);
  // Positions count the recorded headers only: a header between two members
  // of a group separates them exactly when it is recorded under another key.
  std::uint32_t position = 0;
  for (const std::uint32_t child : headers) {
    const auto keys = header_keys(tape, child);
    if (!keys) continue;
    const auto text = first_raw_key_text(*keys, context.source);
    if (!text) continue;
    groups.add(*text, position++, child);
  }
  groups.report(LintWarningKind::TablesOutOfOrder, level, context);
}

}  // namespace varno::linter
