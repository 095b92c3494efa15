/*
 * Walks the tape of one parsed text by index and runs the view steps that fit each entry. Tokens
 * are dealt with first and leave the loop early; nodes go on to a switch on their kind, where each
 * step gets its own child iterator. Most results are dropped, so for those steps a walk shows only
 * that they end without throwing. The pair steps over comma groups are different: what they yield
 * is compared with the group's children on the tape, and mismatches become the returned problems.
 */
#include "view_walk.hpp"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/header_index.hpp"
#include "varno-parser/parsed.hpp"

// Prints a kind through its operator<<. The specialization has to stand before the fmt::format
// call in check_pairs_cover, which would otherwise find no formatter for the type.
template <>
struct fmt::formatter<varno::lexer::SyntaxKind> : fmt::ostream_formatter {};

namespace varno::ast::testing {
namespace {

// Calls `step` on one iterator until it gives an empty result. The step itself must advance the
// iterator: one that kept yielding without moving would loop forever.
template <class Step>
std::size_t drain(const SyntaxTape& tape, std::uint32_t node, Step step) {
  ChildIter iter(tape, node);
  std::size_t count = 0;
  while (step(iter)) ++count;
  return count;
}

// The item children of a group, and what the pair step yields over it.
template <class Pair, class Item>
void check_pairs_cover(const SyntaxTape& tape, std::uint32_t group, std::optional<Pair> (*step)(ChildIter&),
                       Item item_index, bool (*is_item)(const TapeEntry&), std::vector<std::string>& problems) {
  // The expected answer, taken straight from the tape: direct children that `is_item` accepts, in
  // tape order, with the rest left out.
  std::vector<std::uint32_t> children;
  for (const std::uint32_t child : tape.children(group)) {
    if (is_item(tape.entry(child))) children.push_back(child);
  }
  std::vector<std::uint32_t> yielded;
  ChildIter iter(tape, group);
  while (const auto pair = step(iter)) yielded.push_back(item_index(*pair));
  // Order counts as well as content. With children {5, 9}, yields of {5}, {5, 5, 9} and {9, 5} are
  // all reported.
  if (yielded != children) {
    problems.push_back(fmt::format("the pairs of the {} at {} miss or repeat items", tape.kind(group), group));
  }
}

}  // namespace

std::vector<std::string> walk_views(std::string_view text) {
  std::vector<std::string> problems;
  // Parse errors are not looked at, so the tape of a malformed text is walked too.
  const parser::Parsed parsed = parser::parse(text);
  const SyntaxTape& tape = parsed.tape;
  const DecodedTextPool pool = DecodedTextPool::build(tape, text::TomlVersion::V1_0_0);
  // Shared by all arrays of the text; nothing here clears or reads it between them.
  std::vector<CommentDirectiveText> directives;
  for (std::uint32_t i = 0; i < tape.size(); ++i) {
    const TapeEntry& entry = tape.entry(i);
    has_line_break(tape, i);
    has_comment(tape, i);
    if (entry.is_token()) {
      if (entry.kind == SyntaxKind::COMMENT) {
        const Comment comment(tape, i);
        comment.varno_directive();
        comment.varno_colon_directive();
        comment.schema_directive_url("/nonexistent-dir/doc.toml");
      }
      if (entry.kind == SyntaxKind::BASIC_STRING || entry.kind == SyntaxKind::LITERAL_STRING ||
          entry.kind == SyntaxKind::BARE_KEY || entry.kind == SyntaxKind::MULTI_LINE_BASIC_STRING ||
          entry.kind == SyntaxKind::MULTI_LINE_LITERAL_STRING) {
        pool.token_text(tape, i);
      }
      continue;
    }
    leading_comments(tape, i);
    switch (entry.kind) {
      case SyntaxKind::ROOT:
        drain(tape, i, next_body_group);
        drain(tape, i, next_head_comment);
        Root(tape, i).first_item_leading_comments();
        break;
      case SyntaxKind::TABLE:
      case SyntaxKind::ARRAY_OF_TABLE:
        drain(tape, i, next_table_header_dangling_comment_group);
        drain(tape, i, table_body_elements_next);
        drain(tape, i, next_table_element);
        drain(tape, i, next_table_body_group);
        if (entry.kind == SyntaxKind::TABLE) {
          // The two header kinds pass different TOML versions, so a text with only one kind of
          // header runs its accessors under one version only.
          Table(tape, i).header_accessors(text::TomlVersion::V1_0_0);
        } else {
          ArrayOfTable(tape, i).header_accessors(text::TomlVersion::V1_1_0);
        }
        break;
      case SyntaxKind::ARRAY:
        drain(tape, i, next_array_element);
        drain(tape, i, array_elements_next);
        drain(tape, i, next_array_leading_dangling_comment_group);
        drain(tape, i, next_array_value_group);
        // Wrapped in a lambda because drain hands a step nothing but the iterator, and this one
        // needs a second argument.
        drain(tape, i, [&](ChildIter& iter) { return array_values_with_comments_next(iter, directives); });
        break;
      case SyntaxKind::INLINE_TABLE:
        drain(tape, i, next_inline_table_element);
        drain(tape, i, inline_table_dangling_comment_groups_next);
        drain(tape, i, next_inline_table_body_group);
        drain(tape, i, next_key_value_in_groups);
        break;
      case SyntaxKind::KEY_VALUE_GROUP:
      case SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP:
        // The predicate must stay free of captures, since check_pairs_cover takes it as a plain
        // function pointer.
        check_pairs_cover<KeyValueWithComma>(
            tape, i, next_key_value_with_comma, [](const KeyValueWithComma& pair) { return pair.key_value.index(); },
            [](const TapeEntry& child) { return !child.is_token() && child.kind == SyntaxKind::KEY_VALUE; }, problems);
        break;
      case SyntaxKind::VALUE_WITH_COMMA_GROUP:
        check_pairs_cover<ValueWithComma>(
            tape, i, next_value_with_comma, [](const ValueWithComma& pair) { return value_view(pair.value).index(); },
            [](const TapeEntry& child) { return !child.is_token() && is_value_kind(child.kind); }, problems);
        break;
      case SyntaxKind::KEY_VALUE:
      case SyntaxKind::KEYS:
        collect_key_texts(tape, i, text::TomlVersion::V1_1_0);
        break;
      default:
        break;
    }
  }
  return problems;
}


}  // namespace varno::ast::testing
