#include "varno-document-tree-syntax/value.hpp"

#include "platform/internal_error.hpp"
#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/finding_range.hpp"
#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-document-tree-syntax/scalar_value.hpp"
#include "varno-document-tree-syntax/support.hpp"
#include "varno-document/tree_merge.hpp"

namespace varno::document_tree {
namespace {

using document::DirectiveBuffer;
using document::DirectiveList;
using document::DocumentTreeArray;
using document::DocumentTreeError;
using document::DocumentTreeTable;
using document::DocumentTreeValue;
using document::IntegerKind;
using document::StringKind;
using document::TableKind;
using document::ValueKind;

ScalarConversion convert_scalar(const BuildContext& context, std::uint32_t node, std::uint32_t token) {
  const SyntaxTape& tape = context.tape;
  // The token's range is read once, for its text and the value's range.
  const text::Span token_span = tape.span(token);
  const std::string_view text = tape.source().substr(token_span.start, token_span.end - token_span.start);
  const NodeRange node_span(tape, node);
  const auto string = [&](StringKind kind) {
    return string_value(context.pool.token_text(tape, token), kind, token_span, node_span);
  };
  switch (tape.kind(node)) {
    case SyntaxKind::BOOLEAN: return boolean_value(text, token_span);
    case SyntaxKind::INTEGER_BIN: return integer_value(text, IntegerKind::Binary, token_span, node_span);
    case SyntaxKind::INTEGER_OCT: return integer_value(text, IntegerKind::Octal, token_span, node_span);
    case SyntaxKind::INTEGER_DEC: return integer_value(text, IntegerKind::Decimal, token_span, node_span);
    case SyntaxKind::INTEGER_HEX: return integer_value(text, IntegerKind::Hexadecimal, token_span, node_span);
    case SyntaxKind::FLOAT: return float_value(text, token_span, node_span);
    case SyntaxKind::BASIC_STRING: return string(StringKind::BasicString);
    case SyntaxKind::LITERAL_STRING: return string(StringKind::LiteralString);
    case SyntaxKind::MULTI_LINE_BASIC_STRING: return string(StringKind::MultiLineBasicString);
    case SyntaxKind::MULTI_LINE_LITERAL_STRING: return string(StringKind::MultiLineLiteralString);
    case SyntaxKind::OFFSET_DATE_TIME:
      return date_time_value(ValueKind::OffsetDateTime, text, context.version, token_span, node_span);
    case SyntaxKind::LOCAL_DATE_TIME:
      return date_time_value(ValueKind::LocalDateTime, text, context.version, token_span, node_span);
    case SyntaxKind::LOCAL_DATE:
      return date_time_value(ValueKind::LocalDate, text, context.version, token_span, node_span);
    case SyntaxKind::LOCAL_TIME:
      return date_time_value(ValueKind::LocalTime, text, context.version, token_span, node_span);
    default: break;
  }
  platform::internal_failure("internal error: entered unreachable code: a value node of no value kind");
}

// The comments a container node carries itself: those before its opening
// bracket or brace and on that bracket's line, and the comment groups at the
// head of its inside, go to `inner`; the comment at the end of the node to
// `trailing`. `inside` is left after the head groups.
template <class Container>
[[gnu::noinline]] void take_container_comments(const Container& container, const std::optional<ast::Comment>& opening,
                                               ast::ChildIter& inside, DirectiveBuffer& inner,
                                               DirectiveBuffer& trailing, Errors& errors) {
  take_leading_comments(container, inner, errors);
  if (opening) take_comment(*opening, inner, errors);
  const auto next_head_group = [&inside] {
    if constexpr (std::is_same_v<Container, ast::Array>) {
      return ast::next_array_leading_dangling_comment_group(inside);
    } else {
      return ast::inline_table_dangling_comment_groups_next(inside);
    }
  };
  while (const auto group = next_head_group()) take_comment_group(*group, inner, errors);
  if (const auto last = trailing_comment(container, opening ? opening->index() + 1 : 0)) {
    take_comment(*last, trailing, errors);
  }
}

// A scalar value node. Kept out of the recursive road through containers, so
// that its locals do not weigh on every nesting level.
[[gnu::noinline]] DocumentTreeValue scalar_into_document_tree(const BuildContext& context, std::uint32_t index,
                                                              Errors& errors) {
  const SyntaxTape& tape = context.tape;
  DirectiveBuffer directives;
  std::optional<std::uint32_t> token;
  if (tape.subtree_end(index) == index + 2 && tape.is_token(index + 1) && tape.kind(index + 1) == tape.kind(index)) {
    // The most common node, its literal alone: no comment before or after it
    // to check or take directives from, and the literal is its own token.
    token = index + 1;
  } else {
    const ast::Value view = *ast::value_cast(tape, index);
    const ast::SyntaxView& value = ast::value_view(view);
    const std::uint32_t after_leading = take_leading_comments(value, directives, errors);
    if (const auto last = trailing_comment(value, after_leading)) take_comment(*last, directives, errors);
    token = own_token(tape, index);
  }
  if (!token) {
    const text::Span shown = ast::finding_range(context.tape, index);
    errors.push_back(DocumentTreeError::incomplete_node(shown));
    return document::TreeIncomplete{shown};
  }
  ScalarConversion converted = convert_scalar(context, index, *token);
  if (converted.error) {
    errors.push_back(std::move(*converted.error));
  } else {
    if (directives && !directives->empty()) {
      converted.value.set_comment_directives(context.arena, DirectiveList::hold(context.arena, directives));
    }
  }
  return std::move(converted.value);
}

// One key-value of an inline table with the comma after it, if any, merged
// into the table with the comma's directives attached. Errors: the comma's
// comments, the key-value's, then the merge's.
[[gnu::noinline]] void merge_inline_key_value(const BuildContext& context, DocumentTreeTable& table,
                                              const ast::KeyValueWithComma& pair, Errors& errors) {
  DirectiveList trailing;
  if (pair.comma) {
    DirectiveBuffer directives;
    take_comma_comments(*pair.comma, directives, errors);
    if (directives && !directives->empty() && pair.key_value.keys()) {
      trailing = DirectiveList::hold(context.arena, directives);
    }
  }
  merge_key_value_into(context, table, pair.key_value, trailing, errors);
}

// The comments of the comment groups between an array's elements: their
// directives are gathered by the element walk; their control characters are
// checked here, as everywhere else.
void check_array_comment_groups(const ast::Array& array, std::uint32_t after, Errors& errors) {
  for (const ast::DanglingCommentGroup group : ast::ChildrenOf<ast::DanglingCommentGroup>(array)) {
    if (group.index() < after) continue;
    for (const ast::Comment comment : group.comments()) {
      if (auto checked = validate_comment(comment.tape(), comment.index()); !checked) {
        errors.push_back(std::move(checked.error()));
      }
    }
  }
}

bool is_array_item(const parser::TapeEntry& entry) {
  return !entry.is_token() && (ast::is_value_kind(entry.kind) || entry.kind == SyntaxKind::KEY_VALUE);
}

// Whether an array element holds anything the checks of keys could find: a
// table with entries, or an array that kept such an element. A tree built
// for its errors and keys keeps no other element.
bool holds_entries(const DocumentTreeValue& element) {
  return (element.is_table() && !element.as_table().entries.empty()) ||
         (element.is_array() && !element.as_array().values.empty());
}

// Hands an element's container record back to the arena, for the next one:
// the element holds nothing else, so a long array of empty containers costs
// one record.
void drop_element(document::TreeArena& arena, DocumentTreeValue& element) {
  if (element.is_table()) arena.recycle(&element.as_table(), sizeof(DocumentTreeTable));
  if (element.is_array()) arena.recycle(&element.as_array(), sizeof(DocumentTreeArray));
}

bool is_key_value(const parser::TapeEntry& entry) { return !entry.is_token() && entry.kind == SyntaxKind::KEY_VALUE; }

// How deep a nesting of arrays check_literal_array looks into; a deeper
// array takes the element walk.
constexpr int kLiteralArrayDepth = 16;

// Whether the array opens with its "[" (after spaces and line breaks) and
// holds, besides spaces, line breaks, commas without comments and its
// brackets, only literals that share their nodes with nothing but spaces and
// line breaks, and arrays of the same: no comment, key-value, inline table or
// node the parser could not complete. Such an array can give no error but
// those of its literals, and no directive list. The literals are converted
// as the walk meets them, in the order of the text, and their errors
// appended to `errors`; the caller drops them when the answer is no, since
// the element walk then makes them again.
bool check_literal_array(const BuildContext& context, std::uint32_t array, int depth, Errors& errors) {
  const SyntaxTape& tape = context.tape;
  const auto is_spacing = [](SyntaxKind kind) { return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK; };
  const std::uint32_t end = tape.subtree_end(array);
  std::uint32_t open = array + 1;
  while (open < end && tape.is_token(open) && is_spacing(tape.kind(open))) ++open;
  if (open >= end || !tape.is_token(open) || tape.kind(open) != SyntaxKind::BRACKET_START) return false;
  for (std::uint32_t child = open + 1; child < end; child = tape.subtree_end(child)) {
    const SyntaxKind kind = tape.kind(child);
    if (tape.is_token(child)) {
      if (kind != SyntaxKind::BRACKET_END && !is_spacing(kind)) return false;
      continue;
    }
    if (kind != SyntaxKind::VALUE_WITH_COMMA_GROUP) return false;
    for (std::uint32_t item = child + 1, group_end = tape.subtree_end(child); item < group_end;
         item = tape.subtree_end(item)) {
      const SyntaxKind item_kind = tape.kind(item);
      if (tape.is_token(item)) {
        if (!is_spacing(item_kind) && item_kind != SyntaxKind::COMMA) return false;
      } else if (lexer::is_scalar(item_kind)) {
        // Its literal, with nothing beside it but spaces and line breaks.
        std::optional<std::uint32_t> literal;
        for (std::uint32_t part = item + 1, node_end = tape.subtree_end(item); part < node_end; ++part) {
          if (!tape.is_token(part) || (tape.kind(part) != item_kind && !is_spacing(tape.kind(part)))) return false;
          if (!literal && tape.kind(part) == item_kind) literal = part;
        }
        if (!literal) return false;
        ScalarConversion converted = convert_scalar(context, item, *literal);
        if (converted.error) errors.push_back(std::move(*converted.error));
      } else if (item_kind == SyntaxKind::COMMA) {
        for (std::uint32_t part = item + 1, comma_end = tape.subtree_end(item); part < comma_end; ++part) {
          if (!tape.is_token(part) || (tape.kind(part) != SyntaxKind::COMMA && !is_spacing(tape.kind(part)))) {
            return false;
          }
        }
      } else if (item_kind != SyntaxKind::ARRAY || depth == kLiteralArrayDepth ||
                 !check_literal_array(context, item, depth + 1, errors)) {
        return false;
      }
    }
  }
  return true;
}

DocumentTreeValue array_value(const BuildContext& context, const ast::Array& node, bool is_element, Errors& errors);
DocumentTreeValue finish_array(const SyntaxTape& tape, document::TreeArena& arena, const ast::Array& node,
                               DocumentTreeArray array, const DirectiveBuffer& trailing, const DirectiveBuffer& inner,
                               std::vector<document::CommentDirectiveText> dangling);

}  // namespace

DocumentTreeValue value_into_document_tree(const BuildContext& context, std::uint32_t node, Errors& errors) {
  const SyntaxTape& tape = context.tape;
  switch (tape.kind(node)) {
    case SyntaxKind::ARRAY: return array_into_document_tree(context, ast::Array(tape, node), errors);
    case SyntaxKind::INLINE_TABLE: return inline_table_into_document_tree(context, ast::InlineTable(tape, node), errors);
    default: return scalar_into_document_tree(context, node, errors);
  }
}

DocumentTreeValue array_into_document_tree(const BuildContext& context, const ast::Array& node, Errors& errors) {
  return array_value(context, node, false, errors);
}

namespace {

// An array node, the element of an array when `is_element`: such an element
// that keeps no value under a tree that keeps no scalars is dropped by the
// array holding it, so only its elements' and comments' errors are made of
// it, not its ranges or its record (an Incomplete value stands in).
DocumentTreeValue array_value(const BuildContext& context, const ast::Array& node, bool is_element, Errors& errors) {
  const SyntaxTape& tape = context.tape;
  DocumentTreeArray array;
  array.kind = document::ArrayKind::Array;
  document::TreeArena& arena = context.arena;
  const bool keeps_scalars = context.use == TreeUse::Values;
  if (!keeps_scalars) {
    // Nothing of such an array is kept but, when it is no element, the empty
    // array with its ranges: only its literals are converted, for their
    // errors.
    const std::size_t errors_before = errors.size();
    if (check_literal_array(context, node.index(), 0, errors)) {
      if (is_element) return document::TreeIncomplete{};
      return finish_array(tape, arena, node, std::move(array), {}, {}, {});
    }
    errors.erase(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end());
  }

  DirectiveBuffer inner;
  DirectiveBuffer trailing;
  auto [opening, inside] = ast::array_bracket_start_comments(node);
  take_container_comments(node, opening, inside, inner, trailing, errors);
  const std::uint32_t first_item = inside.peek() ? inside.peek()->index : node.entry().subtree_end;

  if (keeps_scalars) {
    array.values.reserve(arena,
                         count_grouped_items(tape, node.index(), SyntaxKind::VALUE_WITH_COMMA_GROUP, is_array_item));
  }
  std::vector<document::CommentDirectiveText> dangling;
  while (auto item = ast::array_values_with_comments_next(inside, dangling)) {
    // A value, or a key-value that error recovery left where a value belongs.
    const ast::Value* value = std::get_if<ast::Value>(&item->item);
    const ast::Array* nested = value != nullptr ? std::get_if<ast::Array>(value) : nullptr;
    DocumentTreeValue element =
        nested != nullptr  ? array_value(context, *nested, true, errors)
        : value != nullptr ? value_into_document_tree(context, ast::value_view(*value).index(), errors)
                           : DocumentTreeValue(arena, key_value_into_document_tree(
                                                          context, std::get<ast::KeyValue>(item->item), errors));
    if (item->comma) {
      DirectiveBuffer comma;
      take_comma_comments(*item->comma, comma, errors);
      document::append_comment_directives(arena, element, DirectiveList::hold(arena, comma));
    }
    if (keeps_scalars || holds_entries(element)) {
      array.push(arena, element);
    } else {
      drop_element(arena, element);
    }
  }
  check_array_comment_groups(node, first_item, errors);
  const auto no_list = [](const DirectiveBuffer& found) { return !found || found->empty(); };
  if (is_element && !keeps_scalars && array.values.empty() && no_list(trailing) && no_list(inner) && dangling.empty()) {
    // Dropped by the array holding it. With directive lists it is made as
    // before, since holding them is what tells the arena that the document
    // has some.
    return document::TreeIncomplete{};
  }
  return finish_array(tape, arena, node, std::move(array), trailing, inner, std::move(dangling));
}

// The array's value: its ranges and directive lists set.
DocumentTreeValue finish_array(const SyntaxTape& tape, document::TreeArena& arena, const ast::Array& node,
                               DocumentTreeArray array, const DirectiveBuffer& trailing, const DirectiveBuffer& inner,
                               std::vector<document::CommentDirectiveText> dangling) {
  array.range = ast::finding_range(tape, node.index());
  const auto open = child_of_kind(tape, node.index(), SyntaxKind::BRACKET_START);
  const auto close = child_of_kind(tape, node.index(), SyntaxKind::BRACKET_END);
  array.symbol_range = open && close ? text::Span{tape.entry(*open).start, tape.end(*close)} : array.range;
  adopt(arena, array, &DocumentTreeArray::set_comment_directives, trailing);
  adopt(arena, array, &DocumentTreeArray::set_inner_comment_directives, inner);
  if (!dangling.empty()) {
    array.set_dangling_comment_directives(arena, DirectiveList::hold(arena, DirectiveBuffer(std::move(dangling))));
  }
  return DocumentTreeValue(arena, std::move(array));
}

}  // namespace

DocumentTreeValue inline_table_into_document_tree(const BuildContext& context, const ast::InlineTable& node,
                                                  Errors& errors) {
  const SyntaxTape& tape = context.tape;
  const text::Span node_span = ast::finding_range(tape, node.index());
  const std::uint32_t end = node.entry().subtree_end;
  const auto open = child_of_kind(tape, node.index(), SyntaxKind::BRACE_START);
  const auto close = child_of_kind(tape, node.index(), SyntaxKind::BRACE_END);

  // Whether a comment stands anywhere between the braces: the children from
  // the "{" to the "}" (or the end) cover those entries, which are scanned by
  // their kinds alone.
  bool has_comment = false;
  if (open) {
    const std::uint32_t first = tape.subtree_end(*open);
    const std::uint32_t limit = close && *close >= first ? *close : end;
    for (std::uint32_t entry = first; entry < limit && !has_comment; ++entry) {
      has_comment = tape.kind(entry) == SyntaxKind::COMMENT;
    }
  }

  DocumentTreeTable table;
  table.kind = TableKind::Table;  // while its key-values merge; an inline table receives nothing
  table.range = node_span;
  table.symbol_range = {open ? tape.entry(*open).start : node_span.start,
                        close ? tape.end(*close) : node_span.end};

  document::TreeArena& arena = context.arena;
  table.entries.reserve(arena,
                        count_grouped_items(tape, node.index(), SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP, is_key_value));

  DirectiveBuffer inner;
  DirectiveBuffer trailing;
  DirectiveBuffer dangling;
  const std::uint64_t containers_before = arena.containers_made();
  auto [opening, inside] = ast::inline_table_brace_start_comments(node);
  take_container_comments(node, opening, inside, inner, trailing, errors);
  while (const auto group = ast::next_inline_table_body_group(inside)) {
    if (const auto* comments = std::get_if<ast::DanglingCommentGroup>(&*group)) {
      take_comment_group(*comments, dangling, errors);
      continue;
    }
    ast::ChildIter pairs(std::get<ast::KeyValueWithCommaGroup>(*group));
    while (const auto pair = ast::next_key_value_with_comma(pairs)) merge_inline_key_value(context, table, *pair, errors);
  }
  adopt(arena, table, &DocumentTreeTable::set_comment_directives, trailing);
  adopt(arena, table, &DocumentTreeTable::set_inner_comment_directives, inner);
  adopt(arena, table, &DocumentTreeTable::set_dangling_comment_directives, dangling);
  table.kind = document::inline_table_kind(has_comment);
  // Nothing merges into an inline table once it is built, so a tree read
  // only for its errors and keys needs its entries just to find an empty key
  // there: while the document has shown neither an empty key nor a directive
  // list, they go back to the arena, and with them the tables and arrays
  // they hold (made while its entries were), which nothing else points at.
  if (context.use != TreeUse::Values && !arena.noted_directive_list_or_empty_key()) {
    if (arena.containers_made() == containers_before) {
      table.entries.recycle(arena);
    } else {
      document::recycle_table_contents(arena, table, nullptr);
    }
  }
  return DocumentTreeValue(arena, std::move(table));
}

void attach_key_value_directives(const BuildContext& context, document::TableEntry& entry, const ast::Keys& keys,
                                 const DirectiveList& directives) {
  document::TableEntry* current = &entry;
  DocumentTreeTable* holder = nullptr;  // none for the first key, whose entry is `entry`
  for (const parser::SyntaxElement key : keys.key_nodes()) {
    const auto token = own_token(context.tape, key.index);
    if (!token) return;
    const toml_text::DecodedText text = context.pool.token_text(context.tape, *token);
    if (!text) return;
    if (holder != nullptr) {
      current = holder->entries.find(text.text());
    } else if (current->key.text != text.text()) {
      current = nullptr;
    }
    if (current == nullptr) return;
    document::append_directives(context.arena, current->key.comment_directives, directives);
    if (!current->value.is_table()) return;
    holder = &current->value.as_table();
  }
  if (holder != nullptr && directives) {
    holder->set_comment_directives(context.arena,
                                   DirectiveList::join(context.arena, holder->comment_directives(), directives));
  }
}

}  // namespace varno::document_tree
