#include "varno-linter/rule/dotted_keys_out_of_order.hpp"

#include <optional>

#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-linter/rule/order_groups.hpp"

namespace varno::linter {
namespace {

// The text of a bare key node whose token holds only plain bytes: its source
// text, which is what decoding it gives under any version. None for any
// other key, which is decoded instead. Most keys take this path, which makes
// no decoded text.
std::optional<std::string_view> plain_bare_key_text(const parser::SyntaxTape& tape, std::uint32_t node) {
  if (tape.kind(node) != lexer::SyntaxKind::BARE_KEY) return std::nullopt;
  // The node's token (ast::text_node_token), most often the entry right
  // after it.
  std::uint32_t token = node + 1;
  if (tape.subtree_end(node) <= token || !tape.is_token(token) || tape.kind(token) != lexer::SyntaxKind::BARE_KEY) {
    token = ast::text_node_token(tape, node);
  }
  const std::string_view text = tape.source_text(token);
  if (!ast::is_plain_bare_key(tape, token, text)) return std::nullopt;
  return text;
}

}  // namespace

void dotted_keys_out_of_order(const parser::SyntaxTape& tape, std::span<const KeyValueParts> key_values,
                              SeverityLevel level, LintContext& context) {
  if (key_values.empty()) return;
  OrderGroups groups(context.scratch.order_groups, key_values.size(), tape, ast::TrailingComment::Excluded);
  for (std::uint32_t ordinal = 0; ordinal < key_values.size(); ++ordinal) {
    const KeyValueParts& key_value = key_values[ordinal];
    if (key_value.first_key == KeyValueParts::kNoNode) continue;
    const std::uint32_t first_key = key_value.first_key;
    if (const auto plain = plain_bare_key_text(tape, first_key)) {
      groups.add(*plain, ordinal, key_value.key_value);
      continue;
    }
    toml_text::DecodedText text = ast::text_node_text(tape, first_key, context.toml_version);
    if (!text) continue;
    if (text.is_view()) {
      groups.add(text.text(), ordinal, key_value.key_value);
    } else {
      groups.add(std::move(text).to_string(), ordinal, key_value.key_value);
    }
  }
  groups.report(LintWarningKind::DottedKeysOutOfOrder, level, context);
}

}  // namespace varno::linter
