#pragma once
// Values: the frame that every value kind shares (its leading comments, its
// indentation, its trailing comment with the alignment column) and the scalar
// kinds; arrays and inline tables (array.hpp, inline_table.hpp) add their own
// layout inside the frame.

#include <cstdint>
#include <optional>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/date_time.hpp"
#include "varno-formatter/format/format_context.hpp"
#include "varno-formatter/format/string.hpp"

namespace varno::format {

// `comment_column` is the column the value's trailing comment is aligned to,
// when trailing-comment alignment is on; nested values hand it on.
void format_value(FormatContext& context, const ast::Value& value, std::optional<std::uint64_t> comment_column);

// Whether the style writes the scalar token `token` of `kind` as it stands
// in the source. Inline: it is asked of nearly every scalar.
inline bool scalar_written_as_is(const FormatSettings& settings, lexer::SyntaxKind kind, std::string_view token) {
  using lexer::SyntaxKind;
  switch (kind) {
    case SyntaxKind::BASIC_STRING:
      return settings.string_quote_style != config::StringQuoteStyle::Single || !requotes(token, '\'');
    case SyntaxKind::LITERAL_STRING:
      return settings.string_quote_style != config::StringQuoteStyle::Double || !requotes(token, '"');
    case SyntaxKind::OFFSET_DATE_TIME:
    case SyntaxKind::LOCAL_DATE_TIME:
      return !settings.date_time_delimiter || !replaces_date_time_delimiter(token, *settings.date_time_delimiter);
    default: return true;
  }
}

// A scalar value whose node opens with its own token (no comment before it)
// and holds tokens alone, from `token` to `last`: the token as the style
// writes it, then the trailing comment when `last` is one. The value's
// indentation is the caller's.
void format_scalar_tokens(FormatContext& context, lexer::SyntaxKind kind, const parser::SyntaxTape& tape,
                          std::uint32_t token, std::uint32_t last, std::optional<std::uint64_t> comment_column);

// The value node of a key-value, the first child of a value kind as
// `ast::KeyValue::value` finds it; none is an internal failure, as a document
// that parsed has one.
ast::Value key_value_value(const ast::KeyValue& key_value);

// The comment that ends the value's node, if its final token is one.
std::optional<ast::Comment> value_trailing_comment(const ast::SyntaxView& value);

// The trailing comment of a value, or of an opening bracket or brace: padded
// to the alignment column when there is one, then written.
void format_aligned_trailing_comment(FormatContext& context, const ast::Comment& comment,
                                     std::optional<std::uint64_t> comment_column);

}  // namespace varno::format
