/*
 * Answers questions about a parsed document by walking the flat syntax tape, where a node's
 * descendants follow it up to its `subtree_end`. The views hold only a tape and an index, so these
 * functions read entries in place and build a view once a child's kind fits. Lookups of keys and
 * values stop at the first matching child. The line break and comment checks work on bare indices
 * and differ in depth: the first stays out of nested values, the second reads a whole subtree.
 */
#include "varno-ast-syntax/views.hpp"

#include <cstring>

namespace varno::ast {
namespace {

template <class View>
std::optional<View> first_child(const SyntaxView& node) {
  // The iterator has already stepped over children of other kinds, so the first view it yields is
  // the answer.
  for (const View view : ChildrenOf<View>(node)) return view;
  return std::nullopt;
}

// VALUE_WITH_COMMA_GROUP is left out, so `has_line_break` gives false for such a group and jumps
// over one met inside another group.
bool is_group_kind(SyntaxKind kind) {
  return kind == SyntaxKind::DANGLING_COMMENT_GROUP || kind == SyntaxKind::KEY_VALUE_GROUP ||
         kind == SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP;
}

// Looks at direct children only: in `a = [` with its elements on further lines, the breaks sit
// inside the ARRAY node and do not count for the KEY_VALUE.
[[gnu::always_inline]] inline bool has_line_break_child(const SyntaxTape& tape, std::uint32_t node) {
  for (const std::uint32_t child : tape.children(node)) {
    if (tape.kind(child) == SyntaxKind::LINE_BREAK) return true;
  }
  return false;
}

}  // namespace

std::uint32_t Keys::key_count() const {
  std::uint32_t count = 0;
  // The range has no size of its own, so the nodes are walked; dots and white space are skipped,
  // and `a.b.c` gives 3.
  for ([[maybe_unused]] const SyntaxElement key : key_nodes()) ++count;
  return count;
}

std::optional<CommentDirectiveText> Comment::varno_directive() const {
  return match_varno_directive(source_text(), span().start);
}

std::optional<CommentDirectiveText> Comment::varno_colon_directive() const {
  return match_varno_colon_directive(source_text(), span().start);
}

std::optional<SchemaDirectiveUrl> Comment::schema_directive_url(std::optional<std::string_view> source_path) const {
  return match_schema_directive(source_text(), span().start, source_path);
}

std::optional<Value> value_cast(const SyntaxTape& tape, std::uint32_t index) {
  const TapeEntry& entry = tape.entry(index);
  // Value kinds exist as tokens and as nodes, and a view made from such a token would be an
  // internal failure.
  if (entry.is_token()) return std::nullopt;
  // These cases must cover the same kinds as `is_value_kind`, because `KeyValue::value` returns
  // this result without trying later children.
  switch (entry.kind) {
    case SyntaxKind::ARRAY: return Value(std::in_place_type<Array>, tape, index);
    case SyntaxKind::BASIC_STRING: return Value(std::in_place_type<BasicString>, tape, index);
    case SyntaxKind::BOOLEAN: return Value(std::in_place_type<Boolean>, tape, index);
    case SyntaxKind::FLOAT: return Value(std::in_place_type<Float>, tape, index);
    case SyntaxKind::INLINE_TABLE: return Value(std::in_place_type<InlineTable>, tape, index);
    case SyntaxKind::INTEGER_BIN: return Value(std::in_place_type<IntegerBin>, tape, index);
    case SyntaxKind::INTEGER_DEC: return Value(std::in_place_type<IntegerDec>, tape, index);
    case SyntaxKind::INTEGER_HEX: return Value(std::in_place_type<IntegerHex>, tape, index);
    case SyntaxKind::INTEGER_OCT: return Value(std::in_place_type<IntegerOct>, tape, index);
    case SyntaxKind::LITERAL_STRING: return Value(std::in_place_type<LiteralString>, tape, index);
    case SyntaxKind::LOCAL_DATE: return Value(std::in_place_type<LocalDate>, tape, index);
    case SyntaxKind::LOCAL_DATE_TIME: return Value(std::in_place_type<LocalDateTime>, tape, index);
    case SyntaxKind::LOCAL_TIME: return Value(std::in_place_type<LocalTime>, tape, index);
    case SyntaxKind::MULTI_LINE_BASIC_STRING: return Value(std::in_place_type<MultiLineBasicString>, tape, index);
    case SyntaxKind::MULTI_LINE_LITERAL_STRING: return Value(std::in_place_type<MultiLineLiteralString>, tape, index);
    case SyntaxKind::OFFSET_DATE_TIME: return Value(std::in_place_type<OffsetDateTime>, tape, index);
    default: return std::nullopt;
  }
}

const SyntaxView& value_view(const Value& value) {
  // The spelled-out return type matters: a deduced one would copy the view and leave the caller a
  // reference to a dead temporary. The reference lasts only as long as `value`.
  return std::visit([](const auto& view) -> const SyntaxView& { return view; }, value);
}

std::optional<Keys> KeyValue::keys() const { return first_child<Keys>(*this); }

std::optional<Value> KeyValue::value() const {
  // Only the one value node is made into a view; the children before it (keys,
  // white space, "=") are passed over by their kind.
  const SyntaxTape& tape = this->tape();
  for (const std::uint32_t child : children()) {
    const TapeEntry& entry = tape.entry(child);
    // A quoted key is not mistaken for the value, since its node lies inside KEYS and is no direct
    // child. For `a = b` the nested KEY_VALUE does not match, and the result is none.
    if (!entry.is_token() && is_value_kind(entry.kind)) return value_cast(tape, child);
  }
  return std::nullopt;
}

std::optional<Keys> Table::keys() const { return first_child<Keys>(*this); }

std::optional<Keys> ArrayOfTable::keys() const { return first_child<Keys>(*this); }

std::vector<Comment> Root::first_item_leading_comments() const {
  for (const KeyValueGroup group : ChildrenOf<KeyValueGroup>(*this)) {
    // Returns at the first key-value even when it has no comments, so headers are consulted only
    // when the root has no key-value of its own.
    for (const KeyValue key_value : group.key_values()) return leading_comments(key_value);
  }
  for (const std::uint32_t child : children()) {
    if (const auto table = cast<Table>(tape(), child)) return leading_comments(*table);
    if (const auto array_of_table = cast<ArrayOfTable>(tape(), child)) return leading_comments(*array_of_table);
  }
  return {};
}

std::optional<SchemaDirectiveUrl> Root::schema_directive_url(const SyntaxTape& tape, std::uint32_t comment,
                                                             std::optional<std::string_view> source_path) {
  // `comment` must be the index of a COMMENT token; the view's constructor fails on anything else.
  return Comment(tape, comment).schema_directive_url(source_path);
}

std::vector<Comment> leading_comments(const SyntaxTape& tape, std::uint32_t node) {
  std::vector<Comment> comments;
  for (const std::uint32_t child : tape.children(node)) {
    const TapeEntry& entry = tape.entry(child);
    // The first node ends the run, which keeps a trailing comment later in the same node out of
    // the result.
    if (!entry.is_token()) break;
    if (entry.kind == SyntaxKind::COMMENT) {
      comments.emplace_back(tape, child);
    } else if (entry.kind != SyntaxKind::WHITESPACE && entry.kind != SyntaxKind::LINE_BREAK) {
      break;
    }
  }
  return comments;
}

bool has_line_break(const SyntaxTape& tape, std::uint32_t index) {
  const TapeEntry& element = tape.entry(index);
  if (element.is_token()) return element.kind == SyntaxKind::LINE_BREAK;
  if (element.kind == SyntaxKind::KEY_VALUE || element.kind == SyntaxKind::COMMA) {
    return has_line_break_child(tape, index);
  }
  if (!is_group_kind(element.kind)) return false;
  // A walk over the group's subtree that enters nested groups and looks only
  // at the direct children of key-values and commas.
  std::uint32_t i = index + 1;
  // Preorder makes a stack needless: stepping by one enters a group, and jumping to `subtree_end`
  // passes a node. With a KEY_VALUE at 11 whose subtree ends at 18, its direct children are
  // checked and the walk goes on at 18.
  while (i < element.subtree_end) {
    const TapeEntry& entry = tape.entry(i);
    if (entry.is_token()) {
      if (entry.kind == SyntaxKind::LINE_BREAK) return true;
      ++i;
    } else if (is_group_kind(entry.kind)) {
      ++i;
    } else {
      if ((entry.kind == SyntaxKind::KEY_VALUE || entry.kind == SyntaxKind::COMMA) && has_line_break_child(tape, i)) {
        return true;
      }
      i = entry.subtree_end;
    }
  }
  return false;
}

bool has_comment(const SyntaxTape& tape, std::uint32_t index) {
  const TapeEntry& element = tape.entry(index);
  // Starts at the entry itself, so a COMMENT token answers true. Comments inside arrays and inline
  // tables count too.
  for (std::uint32_t i = index; i < element.subtree_end; ++i) {
    if (tape.entry(i).kind == SyntaxKind::COMMENT) return true;
  }
  return false;
}

std::string remove_underscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // Copy the run up to the next "_" at once; memchr scans a word at a time.
    const void* found = std::memchr(text.data() + at, '_', text.size() - at);
    // With no further underscore the run reaches the end of the text. For `1_000`, the first round
    // copies `1` and sets `at` to 2; the second copies `000` and sets `at` to 6, past the size of
    // 5, which ends the loop.
    const std::size_t next = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    out.append(text.substr(at, next - at));
    at = next + 1;
  }
  return out;
}

}  // namespace varno::ast
