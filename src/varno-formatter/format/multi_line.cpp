#include "varno-formatter/format/multi_line.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <variant>

#include "platform/internal_error.hpp"
#include "platform/unicode.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-formatter/format/comma.hpp"
#include "varno-formatter/format/comment.hpp"
#include "varno-formatter/format/key.hpp"
#include "varno-formatter/format/key_value.hpp"
#include "varno-formatter/format/value.hpp"

namespace varno::format {
namespace {

using lexer::SyntaxKind;

bool is_container(SyntaxKind kind) { return kind == SyntaxKind::ARRAY || kind == SyntaxKind::INLINE_TABLE; }

bool is_multi_line_string(SyntaxKind kind) {
  return kind == SyntaxKind::MULTI_LINE_BASIC_STRING || kind == SyntaxKind::MULTI_LINE_LITERAL_STRING;
}

// Quote conversion and the date-time delimiter trade one ASCII character for
// another, so a scalar is as wide as written in the source.
std::uint64_t scalar_width(const ast::SyntaxView& value) {
  const std::uint32_t token = ast::text_node_token(value.tape(), value.index());
  return platform::count_grapheme_clusters(value.tape().source_text(token));
}

// "keys = " of a key-value as written, and whether its first character joins
// an ASCII character written before it (a key that starts with a mark).
struct KeyLead {
  std::uint64_t width = 0;
  bool joins_before = false;
};

KeyLead key_lead(FormatContext& context, const ast::KeyValue& key_value) {
  const auto keys = key_value.keys();
  if (!keys) platform::internal_failure("a key-value has no keys");
  const std::string& space = context.settings().key_value_equals_sign_space;
  std::string lead(1, ' ');
  lead += joined_keys(*keys, context.settings().key_quote_style);
  lead += space;
  lead += '=';
  lead += space;
  const std::uint64_t with_space = platform::count_grapheme_clusters(lead);
  const std::uint64_t width = platform::count_grapheme_clusters(std::string_view(lead).substr(1));
  return {width, with_space == width};
}

// What one element (a value, or a key-value of an inline table) adds to the
// facts of its container.
struct ElementFacts {
  bool comment = false;
  bool forces = false;
  bool container = false;  // the element's value is an array or an inline table
  std::uint64_t width = 0;      // in the one-line form, after the character before it
  std::uint64_t min_width = 0;
  bool plain = true;
};

bool shape_forces(const ContainerFacts& facts, bool is_array, text::TomlVersion version) {
  if (!is_array && text::is_v1_0_0(version)) return facts.comment_inside;
  return facts.last_comma || facts.forces || facts.comment_inside;
}

ElementFacts value_facts(FormatContext& context, const ast::Value& node, bool widths) {
  const ast::SyntaxView& value = ast::value_view(node);
  if (is_container(value.kind())) {
    const ContainerFacts facts = container_facts(context, value);
    const bool forced = shape_forces(facts, value.kind() == SyntaxKind::ARRAY, context.toml_version());
    return {facts.any_comment, forced, true, facts.one_line_width, facts.min_width, facts.plain && !forced};
  }
  ElementFacts facts{ast::has_comment(value), false, false, 0, 1, true};
  if (is_multi_line_string(value.kind())) {
    const std::uint32_t token = ast::text_node_token(value.tape(), value.index());
    facts.forces = value.tape().source_text(token).find('\n') != std::string_view::npos;
  }
  if (widths) facts.width = scalar_width(value);
  return facts;
}

// A key-value's comments are its leading comments and its value's; keys hold none.
ElementFacts key_value_facts(FormatContext& context, const ast::KeyValue& key_value, bool widths) {
  ElementFacts facts;
  for (const std::uint32_t child : key_value.children()) {
    const parser::TapeEntry& entry = key_value.tape().entry(child);
    if (entry.is_token()) {
      facts.comment = facts.comment || entry.kind == SyntaxKind::COMMENT;
    } else if (const auto value = ast::value_cast(key_value.tape(), child)) {
      const ElementFacts inner = value_facts(context, *value, widths);
      facts.comment = facts.comment || inner.comment;
      facts.forces = inner.forces;
      facts.container = inner.container;
      facts.width = inner.width;
      facts.min_width = inner.min_width;
      facts.plain = inner.plain;
    } else {
      facts.comment = facts.comment || ast::has_comment(key_value.tape(), child);
    }
  }
  if (widths) {
    const KeyLead lead = key_lead(context, key_value);
    facts.width += lead.width - (lead.joins_before ? 1 : 0);
    facts.plain = facts.plain && !lead.joins_before;
  }
  return facts;
}

// Walks the node's children once; nested containers answer from their own
// facts, so every entry is looked at once however deep the nesting.
ContainerFacts compute_facts(FormatContext& context, const ast::SyntaxView& container) {
  const FormatSettings& settings = context.settings();
  const bool is_array = container.kind() == SyntaxKind::ARRAY;
  const bool widths = settings.line_width.has_value();
  const SyntaxKind opening = is_array ? SyntaxKind::BRACKET_START : SyntaxKind::BRACE_START;
  const SyntaxKind closing = is_array ? SyntaxKind::BRACKET_END : SyntaxKind::BRACE_END;
  const parser::SyntaxTape& tape = container.tape();

  enum class Place { Before, Inside, After } place = Place::Before;
  ContainerFacts facts;
  std::uint64_t elements = 0;
  std::uint64_t element_widths = 0;
  std::uint64_t element_min_widths = 0;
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
      std::optional<ElementFacts> inner;
      if (element.is_token()) {
        facts.comment_inside = facts.comment_inside || element.kind == SyntaxKind::COMMENT;
      } else if (element.kind == SyntaxKind::COMMA) {
        comma_after_last = true;
        facts.comment_inside = facts.comment_inside || ast::has_comment(tape, item);
      } else if (const auto key_value = ast::cast<ast::KeyValue>(tape, item)) {
        inner = key_value_facts(context, *key_value, widths);
      } else if (const auto value = ast::value_cast(tape, item)) {
        inner = value_facts(context, *value, widths);
      } else {
        facts.comment_inside = facts.comment_inside || ast::has_comment(tape, item);
      }
      if (!inner) continue;
      comma_after_last = false;
      facts.comment_inside = facts.comment_inside || inner->comment;
      facts.forces = facts.forces || inner->forces;
      facts.plain = facts.plain && inner->plain;
      facts.holds_containers = facts.holds_containers || inner->container;
      ++elements;
      element_widths += inner->width;
      element_min_widths += inner->min_width;
    }
    facts.last_comma = comma_after_last;
  }
  facts.any_comment = facts.any_comment || facts.comment_inside;
  if (widths) {
    const std::uint64_t brace_space = (is_array ? settings.array_bracket_space : settings.inline_table_brace_space).size();
    const std::uint64_t comma_space = (is_array ? settings.array_comma_space : settings.inline_table_comma_space).size();
    facts.one_line_width =
        elements == 0 ? 2 : 2 + 2 * brace_space + element_widths + (elements - 1) * (1 + comma_space);
    facts.min_width = 2 + element_min_widths;
    // An empty node is written "[]" or "{}", yet its width decision counts the
    // bracket spaces: only a trial layout tells which form it takes.
    if (elements == 0 && brace_space > 0) facts.plain = false;
  }
  return facts;
}

// The elements of an array (its values) or of an inline table (its
// key-values), group after group, until `visit` answers false. `visit` gets
// the element's value and the element itself.
template <class Visit>
void for_each_element(const ast::SyntaxView& container, Visit visit) {
  ast::ChildIter inside(container);
  if (container.kind() == SyntaxKind::ARRAY) {
    while (const auto group = ast::next_array_value_group(inside)) {
      ast::ChildIter pairs(*group);
      while (const auto pair = ast::next_value_with_comma(pairs)) {
        if (!visit(pair->value, pair->value)) return;
      }
    }
    return;
  }
  while (const auto key_value = ast::next_key_value_in_groups(inside)) {
    if (!visit(key_value_value(*key_value), *key_value)) return;
  }
}

// The columns that indentation takes at the start of a trial layout.
std::uint64_t indentation_width(const FormatContext& context) {
  if (context.skip_next_indent()) return 0;
  const FormatSettings& settings = context.settings();
  const std::uint64_t depth = context.indent_depth();
  return settings.indent_style == config::IndentStyle::Tab ? depth : depth * settings.indent_width;
}

MultiLineThreshold multi_line_threshold(FormatContext& context, const ast::SyntaxView& container);

// The grapheme count of one element laid out on its own under the context's
// state, or none when it passes `budget`. A plain element that fits is as wide
// as its one-line form after the indentation; any other is laid out.
template <class Element>
std::optional<std::uint64_t> trial_width(FormatContext& context, const Element& element, std::uint64_t indentation,
                                         std::uint64_t budget) {
  ElementFacts facts;
  if constexpr (std::is_same_v<Element, ast::KeyValue>) {
    facts = key_value_facts(context, element, true);
  } else {
    facts = value_facts(context, element, true);
  }
  if (indentation + facts.min_width > budget) return std::nullopt;
  // The key of a plain key-value joins no indentation before it.
  if (facts.plain && indentation + facts.width <= budget) return indentation + facts.width;
  return context.measure_apart(budget, [&] {
    if constexpr (std::is_same_v<Element, ast::KeyValue>) {
      format_key_value(context, element, std::nullopt, std::nullopt);
    } else {
      format_value(context, element, std::nullopt);
    }
  });
}

// The first column from which the node's one-line form, element by element as
// each lays out on its own, passes the line width, or from which a nested
// array or inline table takes several lines.
MultiLineThreshold compute_threshold(FormatContext& context, const ast::SyntaxView& container, std::uint64_t line_width) {
  const FormatSettings& settings = context.settings();
  if (container_facts(context, container).min_width > line_width) return 0;
  const bool is_array = container.kind() == SyntaxKind::ARRAY;
  const std::uint64_t brace_space = (is_array ? settings.array_bracket_space : settings.inline_table_brace_space).size();
  const std::uint64_t comma_space = (is_array ? settings.array_comma_space : settings.inline_table_comma_space).size();
  const std::uint64_t indentation = indentation_width(context);

  std::uint64_t width = 2 + 2 * brace_space;
  bool exceeds = width > line_width;
  bool first = true;
  for_each_element(container, [&](const ast::Value&, const auto& element) {
    if (!first) width += 1 + comma_space;
    first = false;
    if (width > line_width) {
      exceeds = true;
      return false;
    }
    const auto laid_out = trial_width(context, element, indentation, line_width - width);
    if (!laid_out) {
      exceeds = true;
      return false;
    }
    width += *laid_out;
    return true;
  });
  if (!exceeds) {
    // A body comma's comment that the layout moves onto the value's line counts
    // as the value's own: formatted again, it is.
    auto comment = value_trailing_comment(container);
    if (!comment) comment = comment_moved_onto_value(container);
    if (comment) {
      // The space run counts twice: inside the comment's text and once more.
      width += platform::count_grapheme_clusters(trailing_comment_text(context, *comment)) +
               settings.trailing_comment_space.size();
    }
    exceeds = width > line_width;
  }
  if (exceeds) return 0;
  auto threshold = static_cast<MultiLineThreshold>(line_width + 1 - width);
  if (!container_facts(context, container).holds_containers) return threshold;

  // Nested arrays and inline tables decide at the same column and state.
  for_each_element(container, [&](const ast::Value& value, const auto&) {
    const ast::SyntaxView& view = ast::value_view(value);
    if (!is_container(view.kind())) return true;
    threshold = std::min(threshold, shape_forces_multi_line(context, view) ? 0 : multi_line_threshold(context, view));
    return threshold > 0;
  });
  return threshold;
}

// The last token before `closing` (after `open`) other than white space and
// line breaks: a comma there follows a container's last element.
bool comma_before(const parser::SyntaxTape& tape, std::uint32_t open, std::uint32_t closing) {
  for (std::uint32_t i = closing - 1; i > open; --i) {
    if (!tape.is_token(i)) continue;
    const SyntaxKind kind = tape.kind(i);
    if (kind != SyntaxKind::WHITESPACE && kind != SyntaxKind::LINE_BREAK) return kind == SyntaxKind::COMMA;
  }
  return false;
}

// `shape_forces` of a container read from its entries alone, for one that
// holds containers one level deep at most. Its facts force several lines
// through a comment anywhere between its brackets; through a multi-line
// string holding a line feed, a comma after the last element, its own or a
// nested container's (an inline table under v1.0.0 is forced by comments
// alone, and passes no more than its comments on to the array around it).
// None for a container holding deeper nesting or of a shape the walk
// does not recognise: its full facts decide. Each entry is read by its own
// container and the one around it at most, so the walks stay linear however
// deep the nesting.
std::optional<bool> shallow_shape_forces(const ast::SyntaxView& container, text::TomlVersion version) {
  const parser::SyntaxTape& tape = container.tape();
  const bool is_array = container.kind() == SyntaxKind::ARRAY;
  const bool v1_0 = text::is_v1_0_0(version);
  const bool comments_alone = !is_array && v1_0;
  const SyntaxKind opening = is_array ? SyntaxKind::BRACKET_START : SyntaxKind::BRACE_START;
  const SyntaxKind closing = is_array ? SyntaxKind::BRACKET_END : SyntaxKind::BRACE_END;
  const std::uint32_t end = tape.subtree_end(container.index());
  // Before the opening token stand tokens only (white space, comments).
  std::uint32_t open = container.index() + 1;
  while (open < end && tape.is_token(open) && tape.kind(open) != opening) ++open;
  if (open >= end || !tape.is_token(open)) return std::nullopt;

  // Between the brackets, entry by entry where the shape can change: comments,
  // multi-line strings, closing tokens and nested containers.
  const auto stops = [](SyntaxKind kind, parser::ElementFlag flag) {
    if (flag != parser::ElementFlag::Node) {
      return kind == SyntaxKind::COMMENT || is_multi_line_string(kind) || kind == SyntaxKind::BRACKET_END ||
             kind == SyntaxKind::BRACE_END;
    }
    return is_container(kind);
  };
  std::uint32_t nested = 0;      // the nested container being read
  std::uint32_t nested_end = 0;  // its subtree end; 0 outside one
  // The nested container is an inline table under v1.0.0: only its comments
  // count for the array around it.
  bool nested_comments_alone = false;
  std::uint32_t close = 0;
  for (std::uint32_t i = tape.next_where(open + 1, stops); i < end; i = tape.next_where(i + 1, stops)) {
    if (i >= nested_end) nested_end = 0;
    const SyntaxKind kind = tape.kind(i);
    if (!tape.is_token(i)) {
      if (nested_end != 0 || comments_alone) return std::nullopt;
      nested = i;
      nested_end = tape.subtree_end(i);
      nested_comments_alone = kind == SyntaxKind::INLINE_TABLE && v1_0;
      continue;
    }
    if (kind == SyntaxKind::COMMENT) return true;
    const bool counts = !comments_alone && !(nested_end != 0 && nested_comments_alone);
    if (is_multi_line_string(kind)) {
      if (counts && tape.source_text(i).find('\n') != std::string_view::npos) return true;
      continue;
    }
    if (nested_end != 0) {
      // The nested container's own closing token: it holds no container.
      if (counts && comma_before(tape, nested, i)) return true;
      continue;
    }
    if (kind != closing) return std::nullopt;
    close = i;
    break;
  }
  if (close == 0) return std::nullopt;
  // After the closing token, tokens only (white space, the trailing comment).
  for (std::uint32_t i = close + 1; i < end; ++i) {
    if (!tape.is_token(i)) return std::nullopt;
  }
  if (comments_alone) return false;
  return comma_before(tape, open, close);
}

MultiLineThreshold multi_line_threshold(FormatContext& context, const ast::SyntaxView& container) {
  const std::optional<std::uint8_t> line_width = context.settings().line_width;
  const bool is_array = container.kind() == SyntaxKind::ARRAY;
  // Without a line width only the shape decides, and an inline table under
  // v1.0.0 never breaks for width.
  if (!line_width || context.directive_content() || (!is_array && text::is_v1_0_0(context.toml_version()))) {
    return kNeverMultiLine;
  }
  const MultiLineKey key{container.span().start, container.span().end, is_array,        context.indent_depth(),
                         context.skip_next_indent(), context.measure_mode(), context.directive_content()};
  if (const auto known = context.decisions().find(key)) return *known;
  const MultiLineThreshold threshold = compute_threshold(context, container, *line_width);
  context.decisions().store(key, threshold);
  return threshold;
}

}  // namespace

ContainerFacts container_facts(FormatContext& context, const ast::SyntaxView& container) {
  ContainerFactsMemo& memo = context.container_facts();
  if (const auto known = memo.find(container.tape(), container.index())) return *known;
  const ContainerFacts facts = compute_facts(context, container);
  // Only the facts of a container that holds containers are kept: those of
  // one that holds none cost a pass over its own children, no more than
  // finding them again, and a long array of small arrays would otherwise keep
  // a record for each.
  if (facts.holds_containers) memo.store(container.tape(), container.index(), facts);
  return facts;
}

bool shape_forces_multi_line(FormatContext& context, const ast::SyntaxView& container) {
  return shape_forces(container_facts(context, container), container.kind() == SyntaxKind::ARRAY,
                      context.toml_version());
}

bool is_multi_line(FormatContext& context, const ast::SyntaxView& container) {
  const MultiLineThreshold threshold = multi_line_threshold(context, container);
  return threshold != kNeverMultiLine && context.current_column() >= threshold;
}

bool takes_multi_line_form(FormatContext& context, const ast::SyntaxView& container) {
  if (context.directive_content()) return false;
  // Without a line width only the shape decides, and the shape of a container
  // nested one level deep at most needs no facts.
  if (!context.settings().line_width) {
    if (const auto forces = shallow_shape_forces(container, context.toml_version())) return *forces;
  }
  return shape_forces_multi_line(context, container) || is_multi_line(context, container);
}

std::string trailing_comment_text(FormatContext& context, const ast::Comment& comment) {
  return context.lay_out_apart(ApartMode::Same, [&] { format_trailing_comment(context, comment); });
}

}  // namespace varno::format
