#pragma once
// The child iterators: each consumer of the tape (document tree, formatter,
// linter, editor, directive readers) walks containers through these steps and
// gets the exact sequence it lays out or converts.
//
// A ChildIter walks the direct children of one node, from child to child by
// subtree end, and allocates nothing. The `next_...` steps advance an iterator
// held by the caller; steps of one container may continue one another's walk
// (the dangling comment groups at the head of a body, then its groups). Steps
// that walk after an opening token pass it on their first call:
// - the opening token: "]" of a TABLE header, "]]" of an ARRAY_OF_TABLE header,
//   "{" of an INLINE_TABLE, "[" of an ARRAY; without one the walk is empty;
// - the body of a TABLE or ARRAY_OF_TABLE: the children after the opening token
//   from the first LINE_BREAK or DANGLING_COMMENT_GROUP on (the white space and
//   comment of the header line are left out);
// - the inside of an INLINE_TABLE or ARRAY: the children after the opening
//   token, less one WHITESPACE directly after it and then one COMMENT with the
//   LINE_BREAK directly after it (the comment that trails the opening bracket).
// Trivia are WHITESPACE and LINE_BREAK tokens and DANGLING_COMMENT_GROUP nodes.
// Every walk ends at the container's subtree end, so a malformed container
// gives a shorter or empty sequence, never an error.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-ast-syntax/views.hpp"

namespace varno::ast {

class ChildIter {
 public:
  explicit ChildIter(const SyntaxView& node) : ChildIter(node.tape(), node.index()) {}
  // An iterator over the children of the node at `node`.
  ChildIter(const SyntaxTape& tape, std::uint32_t node);

  const SyntaxTape& tape() const { return *tape_; }
  // The node whose children are walked.
  std::uint32_t node() const { return node_; }

  // The next child in plain order, or none at the end.
  std::optional<SyntaxElement> next();
  std::optional<SyntaxElement> peek() const;

 private:
  friend class ChildIterSteps;

  const SyntaxTape* tape_;
  std::uint32_t node_;
  std::uint32_t current_;  // the next child; end_ when done
  std::uint32_t end_;      // the node's subtree end
  // A walk inside one child group (the key-values of a group, the comments of
  // a dangling group): its next entry and end; both 0 outside a group.
  std::uint32_t group_current_ = 0;
  std::uint32_t group_end_ = 0;
  bool opened_ = false;    // the opening token (and the body or inside head) is passed
  bool in_items_ = false;  // the trivia before the first item are passed
  bool head_done_ = false; // a walk over the dangling groups at the head has ended
};

// A group of the body of the root, a table or an array of tables.
using BodyGroup = std::variant<DanglingCommentGroup, KeyValueGroup>;
// A group of the inside of an inline table.
using InlineTableGroup = std::variant<DanglingCommentGroup, KeyValueWithCommaGroup>;
// A group of the inside of an array.
using ArrayGroup = std::variant<DanglingCommentGroup, ValueWithCommaGroup>;

// A key-value and the COMMA node that follows it, if any.
struct KeyValueWithComma {
  KeyValue key_value;
  std::optional<Comma> comma;
};
// A value and the COMMA node that follows it, if any.
struct ValueWithComma {
  Value value;
  std::optional<Comma> comma;
};
// An item of an array's value groups: a value, or the KEY_VALUE that the
// grammar makes of a bare word where a value belongs; and its comma.
struct ArrayValueWithComma {
  std::variant<Value, KeyValue> item;
  std::optional<Comma> comma;
};

// Any step asked to skip n items first: walks n items without yielding them,
// then answers the next one.
template <class Step>
auto skip_then_next(ChildIter& iter, std::uint32_t n, Step step) -> decltype(step(iter)) {
  for (std::uint32_t skipped = 0; skipped < n; ++skipped) {
    if (!step(iter)) return std::nullopt;
  }
  return step(iter);
}

// The comment that trails a container's opening token, and an iterator over
// its inside.
struct OpeningComments {
  std::optional<Comment> comment;
  ChildIter inside;
};

// The COMMENT after the next child of `kind` on its line: the child right after
// it, or the one after one WHITESPACE; none when another element comes first.
// The iterator is left after the comment, or after the child of `kind`.
std::optional<Comment> trailing_comment_after(ChildIter& iter, SyntaxKind kind);
std::optional<Comment> trailing_comment_after(const SyntaxView& node, SyntaxKind kind);
std::optional<Comment> trailing_comment_after(const SyntaxTape& tape, std::uint32_t node, SyntaxKind kind);

OpeningComments inline_table_brace_start_comments(const InlineTable& table);
OpeningComments array_bracket_start_comments(const Array& array);
// Iterators over the inside.
ChildIter inline_table_inner_comments(const InlineTable& table);
ChildIter array_element_iter(const Array& array);
// Every child of the inside; the nth skips n of them first.
std::optional<SyntaxElement> array_elements_next(ChildIter& iter);
std::optional<SyntaxElement> array_elements_nth(ChildIter& iter, std::uint32_t n);

// The DANGLING_COMMENT_GROUP nodes at the head of the body (or inside), before
// its first other non-trivia child; the walk then ends for good and leaves that
// child to the steps that follow.
std::optional<DanglingCommentGroup> next_table_header_dangling_comment_group(ChildIter& iter);
std::optional<DanglingCommentGroup> next_array_of_table_header_dangling_comment_group(ChildIter& iter);
std::optional<DanglingCommentGroup> inline_table_dangling_comment_groups_next(ChildIter& iter);
std::optional<DanglingCommentGroup> next_array_leading_dangling_comment_group(ChildIter& iter);

// Every child of the body.
std::optional<SyntaxElement> table_body_elements_next(ChildIter& iter);
std::optional<SyntaxElement> array_of_table_body_elements_next(ChildIter& iter);
// The children of the body from its first non-trivia child on, trivia after it
// included.
std::optional<SyntaxElement> next_table_element(ChildIter& iter);
std::optional<SyntaxElement> next_array_of_table_element(ChildIter& iter);
// The opening token, then every child after it; the nth skips n of them first.
std::optional<SyntaxElement> next_inline_table_element(ChildIter& iter);
std::optional<SyntaxElement> inline_table_entries_nth(ChildIter& iter, std::uint32_t n);
std::optional<SyntaxElement> next_array_element(ChildIter& iter);

// The DANGLING_COMMENT_GROUP and KEY_VALUE_GROUP children of the root from its
// first non-trivia child on (the groups at the head of the document are not
// yielded), and likewise of a table or array-of-tables body.
std::optional<BodyGroup> next_body_group(ChildIter& iter);
std::optional<BodyGroup> next_table_body_group(ChildIter& iter);
std::optional<BodyGroup> next_array_of_table_body_group(ChildIter& iter);
// The DANGLING_COMMENT_GROUP and KEY_VALUE_WITH_COMMA_GROUP children of an
// inline table's inside, head groups included.
std::optional<InlineTableGroup> next_inline_table_body_group(ChildIter& iter);
// The DANGLING_COMMENT_GROUP and VALUE_WITH_COMMA_GROUP children of an array's
// inside, head groups included.
std::optional<ArrayGroup> next_array_body_group(ChildIter& iter);
// The VALUE_WITH_COMMA_GROUP children of an array's inside.
std::optional<ValueWithCommaGroup> next_array_value_group(ChildIter& iter);
// The KEY_VALUE_WITH_COMMA_GROUP children of an inline table's inside.
std::optional<KeyValueWithCommaGroup> next_key_value_with_comma_group(ChildIter& iter);
// The KEY_VALUE nodes of each key-value group among the children (of an inline
// table's inside), group after group.
std::optional<KeyValue> next_key_value_in_groups(ChildIter& iter);

// The key-values among the child nodes, each with the COMMA node after it:
// a comma with no key-value before it and other nodes are stepped over.
std::optional<KeyValueWithComma> next_key_value_with_comma(ChildIter& iter);
std::vector<KeyValueWithComma> collect_key_values_with_comma(const SyntaxView& node);
// The same for value nodes.
std::optional<ValueWithComma> next_value_with_comma(ChildIter& iter);
// The items of the VALUE_WITH_COMMA_GROUP children of an array, from its first
// non-trivia child on, one by one. The value directives ("# varno:") of the
// DANGLING_COMMENT_GROUP children passed on the way are appended to
// `directives`.
std::optional<ArrayValueWithComma> array_values_with_comments_next(ChildIter& iter,
                                                                   std::vector<CommentDirectiveText>& directives);

// Over the root: the comments at the head of the document, those inside the
// DANGLING_COMMENT_GROUP children before its first child that is not
// WHITESPACE, LINE_BREAK or such a group.
std::optional<Comment> next_head_comment(ChildIter& iter);
// The document directives ("#:varno ") among them. Directives written directly
// above the first item are among Root::first_item_leading_comments instead.
std::optional<CommentDirectiveText> next_document_comment_directive(ChildIter& iter);

}  // namespace varno::ast
