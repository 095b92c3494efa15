#include "varno-formatter/format/root.hpp"

#include <algorithm>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/blank_lines.hpp"
#include "varno-formatter/format/key_value.hpp"
#include "varno-formatter/format/table.hpp"

namespace varno::format {

void format_root(FormatContext& context, const ast::Root& root) {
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

  std::optional<HeaderItem> previous;
  std::vector<ast::BodyGroup> item_body;
  for (const std::uint32_t child : root.children()) {
    std::optional<HeaderItem> item = header_item(root.tape(), child, item_body);
    if (!item) continue;
    if (previous) {
      const bool tight = stays_tight(*previous, *item);
      context.write_line_ending(1 + (tight ? 0 : blank_lines_after_body(settings, previous->ends_with_comment_group)));
    } else if (body.size() > head_groups) {
      const bool ends_with_comments = std::holds_alternative<ast::DanglingCommentGroup>(body.back());
      context.write_line_ending(1 + blank_lines_after_body(settings, ends_with_comments));
    } else if (!body.empty()) {
      // Comments alone above the first header keep their blank lines, up to
      // the limit; none when the source has none.
      const std::uint8_t kept = std::min(blank_lines_before(item->view()), settings.group_blank_lines_limit);
      context.write_line_ending(1 + std::uint32_t{kept});
    }
    format_header_item(context, *item, item_body);
    previous = std::move(item);
  }
}

}  // namespace varno::format
