#pragma once
// The child iterators: each consumer of the tape (document tree, formatter,
// linter, editor, directive readers) walks containers through these steps and
// gets the exact sequence it lays out or converts.
//
// A ChildIter walks the direct children of one node, from child to child by
// subtree end, and allocates nothing. The `next_...` steps advance an iterator
// held by the caller; one container's steps may pick up where another stopped
// (first the comment groups that open a body, then the groups after them).
// Steps that start behind an opening token skip it on their first call:
// - the opening token is "]" closing a TABLE header, "]]" closing an
//   ARRAY_OF_TABLE header, "{" of an INLINE_TABLE or "[" of an ARRAY; a
//   container that lacks it yields nothing;
// - a TABLE or ARRAY_OF_TABLE body starts at the first LINE_BREAK or
//   DANGLING_COMMENT_GROUP after that token, so the spaces and comment on the
//   header's own line are not part of it;
// - an INLINE_TABLE or ARRAY inside starts after the token, skipping one
//   WHITESPACE right behind it and then one COMMENT plus its LINE_BREAK (a
//   comment written on the bracket's line).
// "Trivia" here means tokens of kind WHITESPACE or LINE_BREAK, and nodes of
// kind DANGLING_COMMENT_GROUP.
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

// One group in the body of the root, of a table or of an array-of-tables element.
using BodyGroup = std::variant<DanglingCommentGroup, KeyValueGroup>;
// A group of the inside of an inline table.
using InlineTableGroup = std::variant<DanglingCommentGroup, KeyValueWithCommaGroup>;
// A group of the inside of an array.
using ArrayGroup = std::variant<DanglingCommentGroup, ValueWithCommaGroup>;

// A key-value paired with the COMMA node behind it (absent when none follows).
struct KeyValueWithComma {
  KeyValue key_value;
  std::optional<Comma> comma;
};
// A value paired with the COMMA node behind it (absent when none follows).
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

// Finds the next child of `kind` and answers the COMMENT written behind it on
// the same line, either adjacent or separated by a single WHITESPACE; answers
// none if anything else sits in between.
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

// Yields the DANGLING_COMMENT_GROUP nodes that open a body (or an inside) up to
// the first child of another non-trivia kind; after that this walk is over and
// the child is left for the next step to read.
std::optional<DanglingCommentGroup> next_table_header_dangling_comment_group(ChildIter& iter);
std::optional<DanglingCommentGroup> next_array_of_table_header_dangling_comment_group(ChildIter& iter);
std::optional<DanglingCommentGroup> inline_table_dangling_comment_groups_next(ChildIter& iter);
std::optional<DanglingCommentGroup> next_array_leading_dangling_comment_group(ChildIter& iter);

// Every child of the body.
std::optional<SyntaxElement> table_body_elements_next(ChildIter& iter);
std::optional<SyntaxElement> array_of_table_body_elements_next(ChildIter& iter);
// The body's children starting at the first one that is not trivia; trivia
// between later children are yielded too.
std::optional<SyntaxElement> next_table_element(ChildIter& iter);
std::optional<SyntaxElement> next_array_of_table_element(ChildIter& iter);
// The opening token, then every child after it; the nth skips n of them first.
std::optional<SyntaxElement> next_inline_table_element(ChildIter& iter);
std::optional<SyntaxElement> inline_table_entries_nth(ChildIter& iter, std::uint32_t n);
std::optional<SyntaxElement> next_array_element(ChildIter& iter);

// DANGLING_COMMENT_GROUP and KEY_VALUE_GROUP children of the root, starting at
// its first non-trivia child so the comment groups opening the document are
// skipped; the table and array-of-tables versions do the same for a body.
std::optional<BodyGroup> next_body_group(ChildIter& iter);
std::optional<BodyGroup> next_table_body_group(ChildIter& iter);
std::optional<BodyGroup> next_array_of_table_body_group(ChildIter& iter);
// Children of an inline table's inside that are comment groups
// (DANGLING_COMMENT_GROUP) or key-value groups (KEY_VALUE_WITH_COMMA_GROUP),
// the leading ones included.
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
// Yields, one at a time, the items held in an array's VALUE_WITH_COMMA_GROUP
// children, starting at the first non-trivia child. The value directives ("# varno:") of the
// DANGLING_COMMENT_GROUP children passed on the way are appended to
// `directives`.
std::optional<ArrayValueWithComma> array_values_with_comments_next(ChildIter& iter,
                                                                   std::vector<CommentDirectiveText>& directives);

// Walks the root and yields the comments that open the document: the ones
// held in DANGLING_COMMENT_GROUP children that come before anything other than
// WHITESPACE, LINE_BREAK or another such group.
std::optional<Comment> next_head_comment(ChildIter& iter);
// Of those comments, the document directives ("#:varno "). A directive on the
// lines right above the first item belongs to that item and is found through
// Root::first_item_leading_comments.
std::optional<CommentDirectiveText> next_document_comment_directive(ChildIter& iter);

}  // namespace varno::ast
