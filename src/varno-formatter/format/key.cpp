#include "varno-formatter/format/key.hpp"

#include "varno-formatter/format/alignment_width.hpp"
#include "varno-formatter/format/string.hpp"

namespace varno::format {

std::string key_text(const ast::SyntaxElement& key, config::StringQuoteStyle style) {
  const std::string_view text = key.text();
  if (key.kind() == lexer::SyntaxKind::BASIC_STRING && style == config::StringQuoteStyle::Single) {
    return requote_string(text, '\'');
  }
  if (key.kind() == lexer::SyntaxKind::LITERAL_STRING && style == config::StringQuoteStyle::Double) {
    return requote_string(text, '"');
  }
  return std::string(text);
}

std::string joined_keys(const ast::Keys& keys, config::StringQuoteStyle style) {
  std::string joined;
  bool first = true;
  for (const ast::SyntaxElement key : keys.key_nodes()) {
    if (!first) joined.push_back('.');
    joined += key_text(key, style);
    first = false;
  }
  return joined;
}

std::uint64_t key_alignment_width(FormatContext& context, const ast::Keys& keys) {
  return alignment_width(joined_keys(keys, context.settings().key_quote_style));
}

void format_keys(FormatContext& context, const ast::Keys& keys, std::optional<std::uint64_t> equals_width) {
  const config::StringQuoteStyle style = context.settings().key_quote_style;
  if (equals_width) {
    const std::string joined = joined_keys(keys, style);
    context.write_str(joined);
    const std::uint64_t width = alignment_width(joined);
    if (width < *equals_width) context.write_spaces(*equals_width - width);
    return;
  }
  bool first = true;
  for (const ast::SyntaxElement key : keys.key_nodes()) {
    if (!first) context.write_str(".");
    first = false;
    if (key.kind() == lexer::SyntaxKind::BARE_KEY) {
      context.write_str(key.text());
    } else {
      context.write_str(key_text(key, style));
    }
  }
}

}  // namespace varno::format
