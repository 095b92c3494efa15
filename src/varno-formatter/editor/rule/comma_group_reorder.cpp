#include "varno-formatter/editor/rule/comma_group_reorder.hpp"

#include <string>
#include <vector>

#include "varno-formatter/editor/rule/comma_trailing_comment.hpp"
#include "varno-formatter/editor/rule/table_keys_order.hpp"

namespace varno::editor {
namespace {

bool starts_with_line_break(std::string_view text) { return text.starts_with('\n') || text.starts_with("\r\n"); }

}  // namespace

Changes comma_group_reorder(const parser::SyntaxTape& tape, std::span<const CommaItem> written,
                            std::span<const std::uint32_t> order) {
  const std::size_t count = written.size();
  if (count == 0 || !is_permutation_of_count(order, count)) return {};
  bool moved = false;
  for (std::uint32_t p = 0; p < count; ++p) moved = moved || order[p] != p;
  if (!moved) return {};

  const std::string_view source = tape.source();
  const bool has_last_comma = written.back().has_comma();
  const std::size_t last = count - 1;
  // The comma node of each place, CommaItem::kNoComma for none.
  std::vector<std::uint32_t> commas(count);
  for (std::size_t p = 0; p < count; ++p) commas[p] = written[order[p]].comma_node;
  const auto comma_at = [&](std::size_t p) {
    return commas[p] == CommaItem::kNoComma ? std::nullopt : std::optional<ast::Comma>(ast::Comma(tape, commas[p]));
  };
  // The comma of the item that ends a group written without one goes, unless
  // a comment rides on it.
  if (!has_last_comma && comma_at(last) && !comma_carries_comment(*comma_at(last))) commas[last] = CommaItem::kNoComma;

  // Where the text after the group's new last item continues: after the last
  // written item, or its comma, which moves with the items.
  const CommaItem& written_last = written.back();
  const std::string_view following = source.substr(
      written_last.has_comma() ? written_last.comma(tape)->span().end : tape.span(written_last.node).end);
  const auto text_after = [&](std::size_t p) {
    return p == last ? following : source.substr(tape.span(written[order[p + 1]].node).start);
  };

  // The comma rule of each item in its new place. Where it moves a comment
  // behind the comma, only its new text is taken: the comment and the comma
  // it replaces were removed by the first pass over the group (or leave with
  // the item's span here), and removing them again would also drop the
  // separator that the reorder puts before the item. An item's text then ends
  // in a comment that needs a line break of its own, unless a comma line is
  // left after it or what follows starts with one.
  Reorder reorder;
  reorder.items.reserve(count * 2);
  Changes comma_changes;
  bool ends_in_comment = false;
  text::Span end_anchor;  // the last text of the group's new last item goes after it
  for (std::size_t p = 0; p < count; ++p) {
    const CommaItem& item = written[order[p]];
    const std::optional<ast::Comma> comma = comma_at(p);
    const text::Span span = tape.span(item.node);
    const std::optional<ast::Comment> comment = trailing_comment(tape, item.node);
    Changes rule = comma_trailing_comment(tape, item.node, comma, has_last_comma || p != last);
    text::Span item_span = span;
    bool comma_item = comma.has_value();
    bool comment_at_end = false;
    if (!rule.empty() && std::holds_alternative<Remove>(rule.front())) {
      comma_changes.push_back(Insert{std::nullopt, std::get<Insert>(rule.back()).text, span});
      if (!item.comment_moved) item_span = {span.start, comment->span().start};
      if (comma_item && comma_ends_its_line(*comma)) comma_item = false;
      comment_at_end = !comma_item;
    } else {
      append_changes(comma_changes, std::move(rule));
      if (comma_item) {
        comment_at_end = trailing_comment(tape, comma->index()).has_value();
      } else if (comment) {
        // The last item without a comma: its comment stays at its end, put
        // back when the first pass moved it into a text the reorder drops.
        if (item.comment_moved) {
          comma_changes.push_back(Insert{std::nullopt, std::string(comment->source_text()), span});
        }
        comment_at_end = true;
      }
    }
    reorder.items.push_back({item_span, tape.kind(item.node)});
    if (comma_item) reorder.items.push_back({comma->span(), lexer::SyntaxKind::COMMA});
    if (p == last) {
      ends_in_comment = comment_at_end;
      end_anchor = comma_item ? comma->span() : span;
    }

    // A comment put behind the comma of a middle item is followed by the next
    // item; the reorder separates the two with a line break only where the
    // item's text, cut before its comment, ends in something other than white
    // space and the next starts with something other than white space.
    if (p != last && comma_item && ends_in_comment_read_as_separated(tape, comma->index()) &&
        !starts_with_line_break(text_after(p))) {
      comma_changes.push_back(Insert{std::nullopt, "\n", comma->span()});
    }
    if (p != last && comment_at_end && !comma_item) {
      const std::string_view next = text_after(p);
      const std::uint32_t cut = comment->span().start;
      const bool cut_ends_blank = cut == span.start || source[cut - 1] == ' ' || source[cut - 1] == '\t';
      const bool separated = !cut_ends_blank && !next.empty() && next.front() != '\n' && next.front() != '\r';
      if (!starts_with_line_break(next) && !separated) {
        comma_changes.push_back(Insert{std::nullopt, "\n", span});
      }
    }
  }
  reorder.region = {tape.span(written.front().node).start, tape.span(written.back().node).end};

  // A group that now ends in a comment must not comment out what follows it
  // on the same line, a closing bracket or brace.
  if (ends_in_comment && !following.empty() && !starts_with_line_break(following)) {
    comma_changes.push_back(Insert{std::nullopt, "\n", end_anchor});
  }

  Changes changes;
  changes.reserve(1 + comma_changes.size());
  changes.push_back(std::move(reorder));
  append_changes(changes, std::move(comma_changes));
  return changes;
}

}  // namespace varno::editor
