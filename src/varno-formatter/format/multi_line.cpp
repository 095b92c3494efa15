#include "varno-formatter/format/multi_line.hpp"

#include <optional>
#include <type_traits>
#include <variant>

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-formatter/format/comma.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/key_value.hpp"
#include "varno-formatter/format/value.hpp"

namespace varno::format {
namespace {

using lexer::SyntaxKind;

bool is_container(SyntaxKind kind) { return kind == SyntaxKind::ARRAY || kind == SyntaxKind::INLINE_TABLE; }

bool is_multi_line_string(SyntaxKind kind) {
  return kind == SyntaxKind::MULTI_LINE_BASIC_STRING || kind == SyntaxKind::MULTI_LINE_LITERAL_STRING;
}

// What one element (a value, or a key-value of an inline table) adds to the
// facts of its container.
struct ElementFacts {
  bool comment = false;
  bool forces = false;
};

ElementFacts value_facts(FormatContext& context, const ast::Value& node) {
  const ast::SyntaxView& value = ast::value_view(node);
  if (is_container(value.kind())) {
    return {container_facts(context, value).any_comment, shape_forces_multi_line(context, value)};
  }
  ElementFacts facts{ast::has_comment(value), false};
  if (is_multi_line_string(value.kind())) {
    const std::uint32_t token = ast::text_node_token(value.tape(), value.index());
    facts.forces = value.tape().source_text(token).find('\n') != std::string_view::npos;
  }
  return facts;
}

// A key-value's comments are its leading comments and its value's; keys hold none.
ElementFacts key_value_facts(FormatContext& context, const ast::KeyValue& key_value) {
  ElementFacts facts;
  for (const std::uint32_t child : key_value.children()) {
    const parser::TapeEntry& entry = key_value.tape().entry(child);
    if (entry.is_token()) {
      facts.comment = facts.comment || entry.kind == SyntaxKind::COMMENT;
    } else if (const auto value = ast::value_cast(key_value.tape(), child)) {
      const ElementFacts inner = value_facts(context, *value);
      facts.comment = facts.comment || inner.comment;
      facts.forces = facts.forces || inner.forces;
    } else {
      facts.comment = facts.comment || ast::has_comment(key_value.tape(), child);
    }
  }
  return facts;
}

// Walks the node's children once; nested containers answer from their own
// facts, so every entry is looked at once however deep the nesting.
ContainerFacts compute_facts(FormatContext& context, const ast::SyntaxView& container) {
  const bool is_array = container.kind() == SyntaxKind::ARRAY;
  const SyntaxKind opening = is_array ? SyntaxKind::BRACKET_START : SyntaxKind::BRACE_START;
  const SyntaxKind closing = is_array ? SyntaxKind::BRACKET_END : SyntaxKind::BRACE_END;
  const parser::SyntaxTape& tape = container.tape();

  enum class Place { Before, Inside, After } place = Place::Before;
  ContainerFacts facts;
  for (const std::uint32_t child : container.children()) {
    const parser::TapeEntry& entry = tape.entry(child);
    if (entry.is_token()) {
      if (place == Place::Before && entry.kind == opening) {
        place = Place::Inside;
      } else if (place == Place::Inside && entry.kind == closing) {
        place = Place::After;
      } else if (entry.kind == SyntaxKind::COMMENT) {
        facts.any_comment = true;
        facts.comment_inside = facts.comment_inside || place == Place::Inside;
      }
      continue;
    }
    if (entry.kind != SyntaxKind::VALUE_WITH_COMMA_GROUP && entry.kind != SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP) {
      facts.comment_inside = facts.comment_inside || ast::has_comment(tape, child);  // dangling comment groups
      continue;
    }
    // A group: its elements and the commas after them.
    bool comma_after_last = false;
    for (const std::uint32_t item : tape.children(child)) {
      const parser::TapeEntry& element = tape.entry(item);
      ElementFacts inner;
      if (element.is_token()) {
        inner.comment = element.kind == SyntaxKind::COMMENT;
      } else if (element.kind == SyntaxKind::COMMA) {
        comma_after_last = true;
        inner.comment = ast::has_comment(tape, item);
      } else if (const auto key_value = ast::cast<ast::KeyValue>(tape, item)) {
        comma_after_last = false;
        inner = key_value_facts(context, *key_value);
      } else if (const auto value = ast::value_cast(tape, item)) {
        comma_after_last = false;
        inner = value_facts(context, *value);
      } else {
        inner.comment = ast::has_comment(tape, item);
      }
      facts.comment_inside = facts.comment_inside || inner.comment;
      facts.forces = facts.forces || inner.forces;
    }
    facts.last_comma = comma_after_last;
  }
  facts.any_comment = facts.any_comment || facts.comment_inside;
  return facts;
}

// The elements of an array (its values) or of an inline table (its
// key-values), group after group, until `visit` answers false.
template <class Visit>
void for_each_element(const ast::SyntaxView& container, Visit visit) {
  ast::ChildIter inside(container);
  if (container.kind() == SyntaxKind::ARRAY) {
    while (const auto group = ast::next_array_value_group(inside)) {
      ast::ChildIter pairs(*group);
      while (const auto pair = ast::next_value_with_comma(pairs)) {
        if (!visit(ast::value_view(pair->value), [&] { return pair->value; })) return;
      }
    }
    return;
  }
  while (const auto key_value = ast::next_key_value_in_groups(inside)) {
    const auto value = key_value->value();
    if (!value) platform::internal_failure("a key-value of an inline table has no value");
    if (!visit(ast::value_view(*value), [&] { return *key_value; })) return;
  }
}

// The one-line width of the node from `column`, element by element, as each
// element lays out on its own; true as soon as it passes `line_width`.
bool exceeds_line_width(FormatContext& context, const ast::SyntaxView& container, std::uint64_t column,
                        std::uint64_t line_width) {
  const FormatSettings& settings = context.settings();
  const bool is_array = container.kind() == SyntaxKind::ARRAY;
  const std::uint64_t brace_space = (is_array ? settings.array_bracket_space : settings.inline_table_brace_space).size();
  const std::uint64_t comma_space = (is_array ? settings.array_comma_space : settings.inline_table_comma_space).size();

  std::uint64_t width = column + 2 + 2 * brace_space;
  bool exceeds = width > line_width;
  bool first = true;
  for_each_element(container, [&](const ast::SyntaxView& value, auto element) {
    if (exceeds) return false;
    if (is_container(value.kind()) && takes_multi_line_form(context, value)) {
      exceeds = true;
      return false;
    }
    if (!first) width += 1 + comma_space;
    first = false;
    if (width > line_width) {
      exceeds = true;
      return false;
    }
    const auto laid_out = context.measure_apart(line_width - width, [&] {
      if constexpr (std::is_same_v<decltype(element()), ast::Value>) {
        format_value(context, element(), std::nullopt);
      } else {
        format_key_value(context, element(), std::nullopt, std::nullopt);
      }
    });
    if (!laid_out) {
      exceeds = true;
      return false;
    }
    width += *laid_out;
    return true;
  });
  if (exceeds) return true;
  // A body comma's comment that the layout moves onto the value's line counts
  // as the value's own: formatted again, it is.
  auto comment = value_trailing_comment(container);
  if (!comment) comment = comment_moved_onto_value(container);
  if (comment) {
    // The space run counts twice: inside the comment's text and once more.
    width += platform::count_grapheme_clusters(trailing_comment_text(context, *comment)) +
             settings.trailing_comment_space.size();
  }
  return width > line_width;
}

}  // namespace

const ContainerFacts& container_facts(FormatContext& context, const ast::SyntaxView& container) {
  ContainerFactsMemo& memo = context.container_facts();
  if (const ContainerFacts* known = memo.find(container.tape(), container.index())) return *known;
  memo.store(container.tape(), container.index(), compute_facts(context, container));
  return *memo.find(container.tape(), container.index());
}

bool shape_forces_multi_line(FormatContext& context, const ast::SyntaxView& container) {
  const ContainerFacts& facts = container_facts(context, container);
  if (container.kind() == SyntaxKind::INLINE_TABLE && text::is_v1_0_0(context.toml_version())) {
    return facts.comment_inside;
  }
  return facts.last_comma || facts.forces || facts.comment_inside;
}

bool is_multi_line(FormatContext& context, const ast::SyntaxView& container) {
  const std::optional<std::uint8_t> line_width = context.settings().line_width;
  const bool is_array = container.kind() == SyntaxKind::ARRAY;
  // Without a line width only the shape decides, and an inline table under
  // v1.0.0 never breaks for width.
  if (!line_width || context.directive_content() || (!is_array && text::is_v1_0_0(context.toml_version()))) {
    return false;
  }
  const MultiLineKey key{container.span().start, container.span().end, context.current_column(), is_array,
                         context.indent_depth(), context.skip_next_indent(), context.measure_mode(),
                         context.directive_content()};
  if (const auto known = context.decisions().find(key); known != context.decisions().end()) return known->second;
  const bool answer = exceeds_line_width(context, container, key.column, *line_width);
  context.decisions().emplace(key, answer);
  return answer;
}

bool takes_multi_line_form(FormatContext& context, const ast::SyntaxView& container) {
  if (context.directive_content()) return false;
  return shape_forces_multi_line(context, container) || is_multi_line(context, container);
}

std::string trailing_comment_text(FormatContext& context, const ast::Comment& comment) {
  return context.lay_out_apart(ApartMode::Same, [&] { format_trailing_comment(context, comment); });
}

}  // namespace varno::format
