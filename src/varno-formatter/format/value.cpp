#include "varno-formatter/format/value.hpp"

#include <variant>

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-formatter/format/array.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/date_time.hpp"
#include "varno-formatter/format/inline_table.hpp"
#include "varno-formatter/format/string.hpp"

namespace varno::format {
namespace {

using lexer::SyntaxKind;

// The scalar token as the style writes it, in pieces of the source's text:
// a changed quote or delimiter is one character.
void write_scalar_text(FormatContext& context, SyntaxKind kind, std::string_view token) {
  if (scalar_written_as_is(context.settings(), kind, token)) {
    context.write_str(token);
    return;
  }
  if (kind == SyntaxKind::BASIC_STRING || kind == SyntaxKind::LITERAL_STRING) {
    const std::string_view quote = kind == SyntaxKind::BASIC_STRING ? "'" : "\"";
    context.write_str(quote);
    context.write_str(token.substr(1, token.size() - 2));
    context.write_str(quote);
    return;
  }
  // A date-time whose delimiter changes.
  context.write_str(token.substr(0, kDateTimeSeparator));
  context.write_str(std::string_view(&*context.settings().date_time_delimiter, 1));
  context.write_str(token.substr(kDateTimeSeparator + 1));
}

// A scalar node's own token (the first token of the node's kind inside it)
// and the last token inside it, which is the trailing comment when it is a
// COMMENT: read in one pass over the few entries the node holds.
struct ScalarTokens {
  std::uint32_t token = 0;
  std::uint32_t last = 0;
};

ScalarTokens scalar_tokens(const parser::SyntaxTape& tape, std::uint32_t node) {
  const parser::TapeEntry entry = tape.entry(node);
  ScalarTokens tokens;
  bool found = false;
  for (std::uint32_t i = node + 1; i < entry.subtree_end; ++i) {
    if (!tape.is_token(i)) continue;
    if (!found && tape.kind(i) == entry.kind) {
      tokens.token = i;
      found = true;
    }
    tokens.last = i;
  }
  if (!found) platform::internal_failure("TOML text node must contain its token");
  return tokens;
}

void format_scalar(FormatContext& context, const ast::SyntaxView& value, std::optional<std::uint64_t> comment_column) {
  format_leading_comments_of(context, value);
  context.write_indent();
  const parser::SyntaxTape& tape = value.tape();
  const ScalarTokens tokens = scalar_tokens(tape, value.index());
  write_scalar_text(context, tape.kind(value.index()), tape.source_text(tokens.token));
  if (tape.kind(tokens.last) == SyntaxKind::COMMENT) {
    format_aligned_trailing_comment(context, ast::Comment(tape, tokens.last), comment_column);
  }
}

}  // namespace

void format_scalar_tokens(FormatContext& context, SyntaxKind kind, const parser::SyntaxTape& tape, std::uint32_t token,
                          std::uint32_t last, std::optional<std::uint64_t> comment_column) {
  write_scalar_text(context, kind, tape.source_text(token));
  if (tape.kind(last) == SyntaxKind::COMMENT) {
    format_aligned_trailing_comment(context, ast::Comment(tape, last), comment_column);
  }
}

void format_value(FormatContext& context, const ast::Value& value, std::optional<std::uint64_t> comment_column) {
  if (const auto* array = std::get_if<ast::Array>(&value)) {
    format_array(context, *array, comment_column);
  } else if (const auto* table = std::get_if<ast::InlineTable>(&value)) {
    format_inline_table(context, *table, comment_column);
  } else {
    format_scalar(context, ast::value_view(value), comment_column);
  }
}

ast::Value key_value_value(const ast::KeyValue& key_value) {
  // Kinds are compared first, so that only the value child is made a view.
  const parser::SyntaxTape& tape = key_value.tape();
  for (const std::uint32_t child : key_value.children()) {
    const parser::TapeEntry& entry = tape.entry(child);
    if (!entry.is_token() && ast::is_value_kind(entry.kind)) {
      if (auto value = ast::value_cast(tape, child)) return *value;
    }
  }
  platform::internal_failure("a key-value has no value");
}

std::optional<ast::Comment> value_trailing_comment(const ast::SyntaxView& value) {
  const auto last = value.tape().last_token(value.index());
  if (!last) return std::nullopt;
  return ast::cast<ast::Comment>(*last);
}

void format_aligned_trailing_comment(FormatContext& context, const ast::Comment& comment,
                                     std::optional<std::uint64_t> comment_column) {
  if (comment_column) context.pad_to_column(*comment_column);
  format_trailing_comment(context, comment);
}

}  // namespace varno::format
