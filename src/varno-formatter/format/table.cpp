/*
 * Handles one header with its body in two phases, so that the blank lines can be decided in
 * between. `header_item` reads the tree into an item and the caller's body vector, `stays_tight`
 * and `blank_lines_after_body` work from the items' flags and keys, and `format_header_item`
 * writes the result. Reading an item refills the vector, so the body must be written before the
 * next item is read; the flags outlast it.
 */
#include "varno-formatter/format/table.hpp"

#include <algorithm>

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/header_index.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/key.hpp"
#include "varno-formatter/format/key_value.hpp"

namespace varno::format {
namespace {

template <class Header>
HeaderItem make_item(const Header& header, std::vector<ast::BodyGroup>& body) {
  auto keys = header.keys();
  if (!keys) platform::internal_failure("a table header has no keys");
  HeaderItem item{header, *keys, false, false, false};
  body.clear();
  ast::ChildIter iter(header);
  // Both loops share one iterator: the second goes on where this one stops, which keeps the groups
  // in source order.
  while (const auto group = ast::next_table_header_dangling_comment_group(iter)) {
    body.emplace_back(*group);
    item.has_header_comment_group = true;
  }
  while (const auto group = ast::next_table_body_group(iter)) {
    // A key-value group holds at least one key-value.
    item.has_key_values = item.has_key_values || std::holds_alternative<ast::KeyValueGroup>(*group);
    body.push_back(*group);
  }
  // Comment groups right under the header count too, so a body of comments alone sets this flag.
  item.ends_with_comment_group = !body.empty() && std::holds_alternative<ast::DanglingCommentGroup>(body.back());
  return item;
}

}  // namespace

const ast::SyntaxView& HeaderItem::view() const {
  // The explicit return type gives both alternatives one type and refers into `node` instead of
  // copying; the reference lives as long as the item.
  return std::visit([](const auto& header) -> const ast::SyntaxView& { return header; }, node);
}

std::optional<HeaderItem> header_item(const parser::SyntaxTape& tape, std::uint32_t index,
                                      std::vector<ast::BodyGroup>& body) {
  if (const auto table = ast::cast<ast::Table>(tape, index)) return make_item(*table, body);
  if (const auto array_of_tables = ast::cast<ast::ArrayOfTable>(tape, index)) return make_item(*array_of_tables, body);
  return std::nullopt;
}

// An empty [a] before [a.b] is tight; [a] with a key-value, or [a] before [b], is not.
bool stays_tight(const HeaderItem& previous, const HeaderItem& item) {
  const bool previous_empty = !previous.has_key_values && !previous.has_header_comment_group;
  if (!previous_empty || !ast::keys_text_prefix_eq(item.keys, previous.keys)) return false;
  if (item.is_array_of_tables() && previous.is_array_of_tables()) {
    // [[a]] after [[a]] is a new element and keeps its blank lines; comments
    // above the header do not matter here.
    return !ast::keys_text_eq(previous.keys, item.keys);
  }
  return ast::leading_comments(item.view()).empty();
}

std::uint32_t blank_lines_after_body(const FormatSettings& settings, bool body_ends_with_comment_group) {
  const std::uint32_t blank_lines = settings.table_blank_lines;
  // With a setting of 0 a body ending in comments gets 1, with 2 it gets 2.
  return body_ends_with_comment_group ? std::max<std::uint32_t>(blank_lines, 1) : blank_lines;
}

void format_header_item(FormatContext& context, const HeaderItem& item, std::span<const ast::BodyGroup> body) {
  const FormatSettings& settings = context.settings();
  const ast::SyntaxView& header = item.view();
  const bool array_of_tables = item.is_array_of_tables();
  const std::uint8_t depth = context.indent_depth();
  // Raised before the leading comments are written, so they line up with their header.
  if (settings.indent_sub_tables) {
    context.raise_indent(ast::HeaderIndex::lookup(header.tape(), header.index()).depth);
  }

  format_leading_comments_of(context, header);
  context.write_indent();
  context.write_str(array_of_tables ? "[[" : "[");
  format_keys(context, item.keys, std::nullopt);
  context.write_str(array_of_tables ? "]]" : "]");
  const auto closing = array_of_tables ? lexer::SyntaxKind::DOUBLE_BRACKET_END : lexer::SyntaxKind::BRACKET_END;
  if (const auto comment = ast::trailing_comment_after(header, closing)) format_trailing_comment(context, *comment);

  // Raised only now that the header is written, so the body alone moves in.
  if (settings.indent_table_key_value_pairs) context.raise_indent(1);
  // An empty body adds no line ending, leaving the output at the end of the header line.
  if (!body.empty()) {
    context.write_line_ending();
    format_body_groups(context, body);
  }
  // Restoring the depth undoes both raises, even where one of them stopped at
  // the most the depth can hold.
  context.set_indent_depth(depth);
}

}  // namespace varno::format
