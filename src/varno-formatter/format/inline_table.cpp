/*
 * Lays out an inline table in one of three ways: copied from the source as it stands, written on
 * one line, or spread over several lines between the braces. The copy is tried first, and the
 * choice between the other two is made only when there is none. Both written forms hand their
 * key-values to format_key_value and steer it through the context's depth and skip flag.
 */
#include "varno-formatter/format/inline_table.hpp"

#include <algorithm>
#include <variant>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/blank_lines.hpp"
#include "varno-formatter/format/comma.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/key.hpp"
#include "varno-formatter/format/key_value.hpp"
#include "varno-formatter/format/multi_line.hpp"
#include "varno-formatter/format/one_line_source.hpp"
#include "varno-formatter/format/value.hpp"

namespace varno::format {
namespace {

// A comment runs to the end of its line, so a comma written after it there would become part of
// it; format_element_comma is told for that reason. A missing value counts as no comment.
bool key_value_has_trailing_comment(const ast::KeyValue& key_value) {
  const auto value = key_value.value();
  return value && value_trailing_comment(ast::value_view(*value)).has_value();
}

void format_single_line(FormatContext& context, const ast::InlineTable& table,
                        std::optional<std::uint64_t> comment_column) {
  const FormatSettings& settings = context.settings();
  format_leading_comments_of(context, table);
  context.write_indent();
  bool first = true;
  ast::ChildIter inside(table);
  while (const auto key_value = ast::next_key_value_in_groups(inside)) {
    // The opening brace comes with the first key-value, so an empty table reaches the plain {}
    // below without the brace space. With both settings a single space, two pairs give { a = 1, b
    // = 2 }.
    context.write_str(first ? "{" : ",");
    context.write_str(first ? settings.inline_table_brace_space : settings.inline_table_comma_space);
    first = false;
    // format_key_value calls write_indent, which this flag silences; at a depth above 0 the
    // indentation would otherwise land in the middle of the line.
    context.set_skip_next_indent();
    format_key_value(context, *key_value, std::nullopt, comment_column);
    if (context.width_exceeded()) return;
  }
  if (first) {
    context.write_str("{}");
  } else {
    context.write_str(settings.inline_table_brace_space);
    context.write_str("}");
  }
  if (const auto comment = value_trailing_comment(table)) {
    format_aligned_trailing_comment(context, *comment, comment_column);
  }
}

void format_key_value_group(FormatContext& context, const ast::KeyValueWithCommaGroup& group,
                            std::optional<std::uint64_t> equals_width, std::optional<std::uint64_t> comment_column) {
  bool first = true;
  ast::ChildIter pairs(group);
  while (const auto pair = ast::next_key_value_with_comma(pairs)) {
    if (!first) context.write_line_ending();
    first = false;
    format_key_value(context, pair->key_value, equals_width, comment_column);
    if (pair->comma) {
      format_element_comma(context, *pair->comma, key_value_has_trailing_comment(pair->key_value), comment_column);
    }
    if (context.width_exceeded()) return;
  }
}

// The widest keys over every key-value of the table, across its groups.
std::optional<std::uint64_t> equals_width(FormatContext& context, const ast::InlineTable& table) {
  if (!context.settings().key_value_equals_sign_alignment) return std::nullopt;
  // Stays empty when no key-value has keys. For the keys a and b.cc the widths are 1 and 4, so the
  // result is 4 and format_keys writes three spaces after a.
  std::optional<std::uint64_t> widest;
  ast::ChildIter inside(table);
  while (const auto key_value = ast::next_key_value_in_groups(inside)) {
    if (const auto keys = key_value->keys()) widest = std::max(widest.value_or(0), key_alignment_width(context, *keys));
  }
  return widest;
}

void format_multi_line(FormatContext& context, const ast::InlineTable& table,
                       std::optional<std::uint64_t> comment_column) {
  format_leading_comments_of(context, table);
  context.write_indent();
  context.write_str("{");
  ast::OpeningComments opening = ast::inline_table_brace_start_comments(table);
  if (opening.comment) format_aligned_trailing_comment(context, *opening.comment, comment_column);
  context.write_line_ending();
  // Saved rather than lowered again later: raising stops at 255, so a raise and a lower from there
  // would end at 254.
  const std::uint8_t depth = context.indent_depth();
  context.raise_indent(1);

  const std::optional<std::uint64_t> width = equals_width(context, table);
  bool first = true;
  while (const auto group = ast::next_inline_table_body_group(opening.inside)) {
    const auto* comments = std::get_if<ast::DanglingCommentGroup>(&*group);
    // Skipped before first is cleared, so a comment group left out of a measurement brings no
    // separator with it.
    if (comments && context.measure_mode()) continue;
    if (!first) write_item_separator(context, *group);
    first = false;
    if (comments) {
      format_dangling_comment_group(context, *comments);
    } else {
      format_key_value_group(context, std::get<ast::KeyValueWithCommaGroup>(*group), width, comment_column);
    }
    // The depth is still raised and the brace open here, but a width budget exists only inside
    // measure_apart, which restores the depth and drops the text.
    if (context.width_exceeded()) return;
  }

  context.set_indent_depth(depth);
  context.write_line_ending();
  context.write_indent();
  context.write_str("}");
  if (const auto comment = value_trailing_comment(table)) {
    format_aligned_trailing_comment(context, *comment, comment_column);
  }
}

}  // namespace

void format_inline_table(FormatContext& context, const ast::InlineTable& table,
                         std::optional<std::uint64_t> comment_column) {
  // The copy does not compare the table with the line width, so it is tried only where no width
  // applies.
  if (!context.settings().line_width || context.directive_content()) {
    if (const auto text = one_line_source(context.settings(), table.tape(), table.index())) {
      write_one_line_source(context, table, *text, comment_column);
      return;
    }
  }
  if (takes_multi_line_form(context, table)) {
    format_multi_line(context, table, comment_column);
  } else {
    format_single_line(context, table, comment_column);
  }
}

}  // namespace varno::format
