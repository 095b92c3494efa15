#include "varno-formatter/format/format.hpp"

#include <algorithm>

#include "varno-formatter/format/format_context.hpp"
#include "varno-formatter/format/root.hpp"
#include "varno-lexer/lexer.hpp"

namespace varno::format {
namespace {

// The source opened with a byte-order mark that the lexer took as trivia: the
// root's first child is the WHITESPACE run that holds it.
bool opens_with_byte_order_mark(const parser::SyntaxTape& tape) {
  return tape.size() > 1 && tape.kind(1) == lexer::SyntaxKind::WHITESPACE &&
         tape.source().starts_with(lexer::kByteOrderMark);
}

}  // namespace

std::string format_document(const ast::Root& root, const config::FormatRules& rules, text::TomlVersion version,
                            bool source_has_crlf) {
  return *format_document(root, rules, version, source_has_crlf, std::string().max_size());
}

std::optional<std::string> format_document(const ast::Root& root, const config::FormatRules& rules,
                                           text::TomlVersion version, bool source_has_crlf,
                                           std::size_t output_limit,
                                           std::span<const std::uint32_t> header_order) {
  FormatContext context(rules, version, source_has_crlf);
  const std::size_t source_size = root.tape().source().size();
  context.reserve_output(std::min(source_size + source_size / 8, output_limit));
  context.set_output_limit(output_limit);
  format_root(context, root, header_order);
  if (context.output_too_large()) return std::nullopt;
  std::string laid_out = context.finish();
  // A byte-order mark that opened the source opens the output too; the layout
  // itself never sees it, so no column or blank line depends on it.
  if (opens_with_byte_order_mark(root.tape())) {
    std::string marked;
    marked.reserve(lexer::kByteOrderMark.size() + laid_out.size());
    marked.append(lexer::kByteOrderMark).append(laid_out);
    laid_out = std::move(marked);
  }
  if (laid_out.size() > output_limit) return std::nullopt;
  return laid_out;
}

}  // namespace varno::format
