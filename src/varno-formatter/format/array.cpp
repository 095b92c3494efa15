#include "varno-formatter/format/array.hpp"

#include <variant>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/blank_lines.hpp"
#include "varno-formatter/format/comma.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/multi_line.hpp"
#include "varno-formatter/format/one_line_source.hpp"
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

// An array of scalars: white space and line breaks before "[", between the
// brackets scalars (no multi-line string) whose nodes hold their token and
// white space or line breaks alone, and commas that hold their "," after
// white space and line breaks, then at most white space and a comment; after
// "]" white space and the trailing comment at most. Its shape forces several
// lines by a comma after the last value or a comment after a comma alone.
// Most arrays are one, and are laid out below in one pass over their entries.
struct PlainScalarArray {
  bool comma_after_last = false;
  bool comment = false;  // after a comma
};

// The token of a scalar node that holds it with white space and line breaks
// alone; none for any other node.
std::optional<std::uint32_t> lone_token(const parser::SyntaxTape& tape, std::uint32_t node,
                                        const parser::TapeEntry& entry) {
  std::optional<std::uint32_t> token;
  for (std::uint32_t i = node + 1; i < entry.subtree_end; ++i) {
    if (!tape.is_token(i)) return std::nullopt;
    const lexer::SyntaxKind kind = tape.kind(i);
    if (is_blank(kind)) continue;
    if (token || kind != entry.kind) return std::nullopt;
    token = i;
  }
  return token;
}

// A comma node of a plain array: its "," after white space and line breaks,
// then at most white space and the comment that trails it. None for any
// other.
struct PlainComma {
  std::optional<std::uint32_t> comment;
};

std::optional<PlainComma> plain_comma(const parser::SyntaxTape& tape, std::uint32_t node,
                                      const parser::TapeEntry& entry) {
  using lexer::SyntaxKind;
  std::uint32_t i = node + 1;
  // Most commas hold their "," alone.
  if (entry.subtree_end == i + 1 && tape.is_token(i) && tape.kind(i) == SyntaxKind::COMMA) return PlainComma{};
  while (i < entry.subtree_end && tape.is_token(i) && is_blank(tape.kind(i))) ++i;
  if (i >= entry.subtree_end || !tape.is_token(i) || tape.kind(i) != SyntaxKind::COMMA) return std::nullopt;
  ++i;
  if (i < entry.subtree_end && tape.is_token(i) && tape.kind(i) == SyntaxKind::WHITESPACE) ++i;
  PlainComma comma;
  if (i < entry.subtree_end && tape.is_token(i) && tape.kind(i) == SyntaxKind::COMMENT) comma.comment = i++;
  if (i != entry.subtree_end) return std::nullopt;
  return comma;
}

std::optional<PlainScalarArray> plain_scalar_array(const parser::SyntaxTape& tape, std::uint32_t array) {
  using lexer::SyntaxKind;
  const std::uint32_t end = tape.subtree_end(array);
  std::uint32_t i = array + 1;
  for (; i < end && tape.is_token(i); ++i) {
    const SyntaxKind kind = tape.kind(i);
    if (kind == SyntaxKind::BRACKET_START) break;
    if (!is_blank(kind)) return std::nullopt;
  }
  if (i >= end || !tape.is_token(i)) return std::nullopt;
  PlainScalarArray shape;
  for (++i; i < end;) {
    const parser::TapeEntry entry = tape.entry(i);
    if (entry.is_token()) {
      if (entry.kind == SyntaxKind::BRACKET_END) break;
      if (!is_blank(entry.kind)) return std::nullopt;
      ++i;
      continue;
    }
    if (entry.kind == SyntaxKind::VALUE_WITH_COMMA_GROUP) {
      ++i;
      continue;
    }
    const bool comma = entry.kind == SyntaxKind::COMMA;
    if (comma) {
      const auto plain = plain_comma(tape, i, entry);
      if (!plain) return std::nullopt;
      shape.comment = shape.comment || plain->comment;
    } else if (!lexer::is_scalar(entry.kind) || entry.kind == SyntaxKind::MULTI_LINE_BASIC_STRING ||
               entry.kind == SyntaxKind::MULTI_LINE_LITERAL_STRING || !lone_token(tape, i, entry)) {
      return std::nullopt;
    }
    shape.comma_after_last = comma;
    i = entry.subtree_end;
  }
  if (i >= end) return std::nullopt;
  for (++i; i < end; ++i) {
    if (!tape.is_token(i)) return std::nullopt;
    const SyntaxKind kind = tape.kind(i);
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::COMMENT) return std::nullopt;
  }
  return shape;
}

// The array's trailing comment, the last entry of a plain array when it is one.
void format_plain_trailing_comment(FormatContext& context, const ast::Array& array,
                                   std::optional<std::uint64_t> comment_column) {
  const parser::SyntaxTape& tape = array.tape();
  const std::uint32_t last = tape.subtree_end(array.index()) - 1;
  if (tape.kind(last) == lexer::SyntaxKind::COMMENT) {
    format_aligned_trailing_comment(context, ast::Comment(tape, last), comment_column);
  }
}

// `format_single_line` of a plain array without a comma after its last value.
void format_plain_single_line(FormatContext& context, const ast::Array& array,
                              std::optional<std::uint64_t> comment_column) {
  const FormatSettings& settings = context.settings();
  const parser::SyntaxTape& tape = array.tape();
  const std::uint32_t end = tape.subtree_end(array.index());
  context.write_indent();
  bool first = true;
  for (std::uint32_t i = array.index() + 1; i < end;) {
    const parser::TapeEntry entry = tape.entry(i);
    if (entry.is_token() || !lexer::is_scalar(entry.kind)) {
      i = entry.kind == lexer::SyntaxKind::VALUE_WITH_COMMA_GROUP ? i + 1 : entry.subtree_end;
      continue;
    }
    context.write_str(first ? "[" : ",");
    context.write_str(first ? settings.array_bracket_space : settings.array_comma_space);
    first = false;
    const std::uint32_t token = *lone_token(tape, i, entry);
    format_scalar_tokens(context, entry.kind, tape, token, token, std::nullopt);
    if (context.width_exceeded()) return;
    i = entry.subtree_end;
  }
  if (first) {
    context.write_str("[]");
  } else {
    context.write_str(settings.array_bracket_space);
    context.write_str("]");
  }
  format_plain_trailing_comment(context, array, comment_column);
}

// `format_multi_line` of a plain array: each value on its line with the comma
// after it, a group's values after the blank lines kept before the group.
void format_plain_multi_line(FormatContext& context, const ast::Array& array,
                             std::optional<std::uint64_t> comment_column) {
  const parser::SyntaxTape& tape = array.tape();
  const std::uint32_t end = tape.subtree_end(array.index());
  context.write_indent();
  context.write_str("[");
  context.write_line_ending();
  const std::uint8_t depth = context.indent_depth();
  context.raise_indent(1);
  bool first_group = true;
  bool first_in_group = true;
  for (std::uint32_t i = array.index() + 1; i < end;) {
    const parser::TapeEntry entry = tape.entry(i);
    if (entry.is_token()) {
      ++i;
    } else if (entry.kind == lexer::SyntaxKind::VALUE_WITH_COMMA_GROUP) {
      if (!first_group) write_item_separator(context, ast::ValueWithCommaGroup(tape, i));
      first_group = false;
      first_in_group = true;
      ++i;
    } else if (entry.kind == lexer::SyntaxKind::COMMA) {
      context.write_str(",");
      const bool alone = entry.subtree_end == i + 2;
      if (const auto comment = alone ? std::nullopt : plain_comma(tape, i, entry)->comment) {
        format_aligned_trailing_comment(context, ast::Comment(tape, *comment), comment_column);
      }
      i = entry.subtree_end;
    } else {
      if (!first_in_group) context.write_line_ending();
      first_in_group = false;
      context.write_indent();
      const std::uint32_t token = *lone_token(tape, i, entry);
      format_scalar_tokens(context, entry.kind, tape, token, token, std::nullopt);
      if (context.width_exceeded()) return;
      i = entry.subtree_end;
    }
  }
  context.set_indent_depth(depth);
  context.write_line_ending();
  context.write_indent();
  context.write_str("]");
  format_plain_trailing_comment(context, array, comment_column);
}

}  // namespace

void format_array(FormatContext& context, const ast::Array& array, std::optional<std::uint64_t> comment_column) {
  // A source that reads as the one-line layout is copied where the array
  // takes one line: an array of scalars that the line width, if any, leaves
  // on one line, and any array wherever no line width applies.
  const auto copy_source = [&] {
    const auto text = one_line_source(context.settings(), array.tape(), array.index());
    if (text) write_one_line_source(context, array, *text, comment_column);
    return text.has_value();
  };
  const bool width_applies = context.settings().line_width && !context.directive_content();
  if (!width_applies && copy_source()) return;
  // A plain array takes several lines for a comma after its last value or a
  // comment, or for the line width; in directive content, where it takes one
  // line whatever its shape, the general road below lays those out.
  const auto plain = plain_scalar_array(array.tape(), array.index());
  const bool forced = plain && (plain->comma_after_last || plain->comment);
  if (plain && !(forced && context.directive_content())) {
    if (forced || is_multi_line(context, array)) {
      format_plain_multi_line(context, array, comment_column);
    } else if (!width_applies || !copy_source()) {
      format_plain_single_line(context, array, comment_column);
    }
    return;
  }
  if (takes_multi_line_form(context, array)) {
    format_multi_line(context, array, comment_column);
  } else {
    format_single_line(context, array, comment_column);
  }
}

}  // namespace varno::format
