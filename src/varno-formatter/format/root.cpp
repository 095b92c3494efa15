#include "varno-formatter/format/root.hpp"

#include <algorithm>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/blank_lines.hpp"
#include "varno-formatter/format/key_value.hpp"
#include "varno-formatter/format/table.hpp"

namespace varno::format {
namespace {

// The blank lines above the header at `index`.
std::uint8_t blank_lines_above(const parser::SyntaxTape& tape, std::uint32_t index) {
  if (const auto table = ast::cast<ast::Table>(tape, index)) return blank_lines_before(*table);
  if (const auto array_of_tables = ast::cast<ast::ArrayOfTable>(tape, index)) return blank_lines_before(*array_of_tables);
  return 0;
}

}  // namespace

void format_root(FormatContext& context, const ast::Root& root, std::span<const std::uint32_t> header_order) {
  const FormatSettings& settings = context.settings();
  context.set_indent_depth(0);

  // The root body: the comment groups at the head of the document, then, when
  // the document goes on with key-values, every group up to the first header.
  std::vector<ast::BodyGroup> body;
  ast::ChildIter iter(root);
  while (const auto group = ast::next_table_header_dangling_comment_group(iter)) body.emplace_back(*group);
  const std::size_t head_groups = body.size();
  if (const auto next = iter.peek(); next && next->kind() == lexer::SyntaxKind::KEY_VALUE_GROUP) {
    while (const auto group = ast::next_body_group(iter)) body.push_back(*group);
  }
  format_body_groups(context, body);

  // The headers stand after the root body in either order, so the first one
  // laid out finds what the source has before its first header.
  std::optional<std::uint32_t> first_header;
  std::optional<HeaderItem> previous;
  std::vector<ast::BodyGroup> item_body;
  const auto lay_out = [&](const std::uint32_t child) {
    std::optional<HeaderItem> item = header_item(root.tape(), child, item_body);
    if (!item) return;
    if (!first_header) first_header = child;
    if (previous) {
      const bool tight = stays_tight(*previous, *item);
      context.write_line_ending(1 + (tight ? 0 : blank_lines_after_body(settings, previous->ends_with_comment_group)));
    } else if (body.size() > head_groups) {
      const bool ends_with_comments = std::holds_alternative<ast::DanglingCommentGroup>(body.back());
      context.write_line_ending(1 + blank_lines_after_body(settings, ends_with_comments));
    } else if (!body.empty()) {
      // Comments alone above the first header keep their blank lines, up to
      // the limit; none when the source has none.
      const std::uint8_t kept = std::min(blank_lines_above(root.tape(), *first_header), settings.group_blank_lines_limit);
      context.write_line_ending(1 + std::uint32_t{kept});
    }
    format_header_item(context, *item, item_body);
    previous = std::move(item);
  };
  if (header_order.empty()) {
    for (const std::uint32_t child : root.children()) lay_out(child);
    return;
  }
  // Before the first header in the new order, the blank lines above the
  // source's first header.
  for (const std::uint32_t child : root.children()) {
    if (ast::cast<ast::Table>(root.tape(), child) || ast::cast<ast::ArrayOfTable>(root.tape(), child)) {
      first_header = child;
      break;
    }
  }
  for (const std::uint32_t child : header_order) lay_out(child);
}

}  // namespace varno::format
