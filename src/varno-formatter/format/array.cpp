#include "varno-formatter/format/array.hpp"

#include <variant>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/blank_lines.hpp"
#include "varno-formatter/format/comma.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/multi_line.hpp"
#include "varno-formatter/format/value.hpp"

namespace varno::format {
namespace {

// Each value of the group and the comma after it, until `visit` answers false.
template <class Visit>
void for_each_value_with_comma(const ast::ValueWithCommaGroup& group, Visit visit) {
  const parser::SyntaxTape& tape = group.tape();
  for_each_item_with_comma(
      tape, group.index(),
      [](const parser::TapeEntry& entry) { return !entry.is_token() && ast::is_value_kind(entry.kind); },
      [&](std::uint32_t item, const std::optional<ast::Comma>& comma) {
        return visit(ast::ValueWithComma{*ast::value_cast(tape, item), comma});
      });
}

void format_single_line(FormatContext& context, const ast::Array& array, std::optional<std::uint64_t> comment_column) {
  const FormatSettings& settings = context.settings();
  format_leading_comments_of(context, array);
  context.write_indent();
  // Commas are written anew; a comma after the last value would have made the
  // array multi-line (outside directive content, where it is dropped).
  bool first = true;
  bool exceeded = false;
  ast::ChildIter inside(array);
  while (const auto group = ast::next_array_value_group(inside)) {
    for_each_value_with_comma(*group, [&](const ast::ValueWithComma& pair) {
      context.write_str(first ? "[" : ",");
      context.write_str(first ? settings.array_bracket_space : settings.array_comma_space);
      first = false;
      context.set_skip_next_indent();
      format_value(context, pair.value, comment_column);
      exceeded = context.width_exceeded();
      return !exceeded;
    });
    if (exceeded) return;
  }
  if (first) {
    context.write_str("[]");
  } else {
    context.write_str(settings.array_bracket_space);
    context.write_str("]");
  }
  if (const auto comment = value_trailing_comment(array)) {
    format_aligned_trailing_comment(context, *comment, comment_column);
  }
}

void format_value_group(FormatContext& context, const ast::ValueWithCommaGroup& group,
                        std::optional<std::uint64_t> comment_column) {
  bool first = true;
  for_each_value_with_comma(group, [&](const ast::ValueWithComma& pair) {
    if (!first) context.write_line_ending();
    first = false;
    format_value(context, pair.value, comment_column);
    if (pair.comma) {
      const bool trailing = value_trailing_comment(ast::value_view(pair.value)).has_value();
      format_element_comma(context, *pair.comma, trailing, comment_column);
    }
    return !context.width_exceeded();
  });
}

void format_multi_line(FormatContext& context, const ast::Array& array, std::optional<std::uint64_t> comment_column) {
  format_leading_comments_of(context, array);
  context.write_indent();
  context.write_str("[");
  ast::OpeningComments opening = ast::array_bracket_start_comments(array);
  if (opening.comment) format_aligned_trailing_comment(context, *opening.comment, comment_column);
  context.write_line_ending();
  const std::uint8_t depth = context.indent_depth();
  context.raise_indent(1);

  bool first = true;
  while (const auto group = ast::next_array_body_group(opening.inside)) {
    const auto* comments = std::get_if<ast::DanglingCommentGroup>(&*group);
    if (comments && context.measure_mode()) continue;
    if (!first) write_item_separator(context, *group);
    first = false;
    if (comments) {
      format_dangling_comment_group(context, *comments);
    } else {
      format_value_group(context, std::get<ast::ValueWithCommaGroup>(*group), comment_column);
    }
    if (context.width_exceeded()) return;
  }

  context.set_indent_depth(depth);
  context.write_line_ending();
  context.write_indent();
  context.write_str("]");
  if (const auto comment = value_trailing_comment(array)) {
    format_aligned_trailing_comment(context, *comment, comment_column);
  }
}

}  // namespace

void format_array(FormatContext& context, const ast::Array& array, std::optional<std::uint64_t> comment_column) {
  if (takes_multi_line_form(context, array)) {
    format_multi_line(context, array, comment_column);
  } else {
    format_single_line(context, array, comment_column);
  }
}

}  // namespace varno::format
