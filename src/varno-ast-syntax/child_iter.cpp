/*
 * Steps through the children of a syntax node on a flat tape, where a node's children follow it
 * and each entry's subtree end is the index of its next sibling. An iterator holds a position, a
 * range for one opened group and flags for the stages already passed; the free functions are steps
 * that each move it to their next result. Most steps first pass the container's opening, and some
 * then pass the trivia before the first item. Since all steps share that state, what one of them
 * has consumed is gone for the next one on the same iterator, while a copy moves independently.
 */
#include "varno-ast-syntax/child_iter.hpp"

namespace varno::ast {
namespace {

// For the two table kinds the opening is the end of the header: the body of [a.b] starts after its
// closing bracket. Kinds without an entry here are walked from their first child.
std::optional<SyntaxKind> opening_kind(SyntaxKind container) {
  switch (container) {
    case SyntaxKind::TABLE: return SyntaxKind::BRACKET_END;
    case SyntaxKind::ARRAY_OF_TABLE: return SyntaxKind::DOUBLE_BRACKET_END;
    case SyntaxKind::INLINE_TABLE: return SyntaxKind::BRACE_START;
    case SyntaxKind::ARRAY: return SyntaxKind::BRACKET_START;
    default: return std::nullopt;
  }
}

// A plain COMMENT is not trivia here, so the head walks stop at it; comments inside a dangling
// group are passed with their group.
bool is_trivia(SyntaxKind kind) {
  return kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::LINE_BREAK || kind == SyntaxKind::DANGLING_COMMENT_GROUP;
}

bool is_key_value(const TapeEntry& entry) { return !entry.is_token() && entry.kind == SyntaxKind::KEY_VALUE; }
bool is_value(const TapeEntry& entry) { return !entry.is_token() && is_value_kind(entry.kind); }
// A key-value inside an array counts as an item, so the array walk hands it out instead of
// stepping over it.
bool is_array_item(const TapeEntry& entry) { return is_value(entry) || is_key_value(entry); }

// The next item node in [current, end) and the COMMA node after it, if any
// before the next item; commas without an item and other entries are stepped
// over. `current` moves past what was taken.
struct Pair {
  std::uint32_t item;
  std::optional<std::uint32_t> comma;
};
template <class IsItem>
std::optional<Pair> next_pair(const SyntaxTape& tape, std::uint32_t& current, std::uint32_t end, IsItem is_item) {
  while (current < end) {
    const std::uint32_t item = current;
    const TapeEntry& entry = tape.entry(item);
    current = entry.subtree_end;
    if (!is_item(entry)) continue;
    // Looks ahead with a separate index, so the item is already settled while its comma is
    // searched. For the items 1 and 2 in "1, 2" the first call answers 1 with its comma and leaves
    // `current` just after that comma.
    std::uint32_t look = current;
    while (look < end) {
      const TapeEntry& next = tape.entry(look);
      if (!next.is_token() && next.kind == SyntaxKind::COMMA) {
        current = next.subtree_end;
        return Pair{item, look};
      }
      // A comma belongs to the nearest item before it: in "1 2," the first item gets none, and the
      // comma is left for the second.
      if (is_item(next)) break;
      look = next.subtree_end;
    }
    // The entries passed by the look-ahead hold neither an item nor a comma, so the next call need
    // not see them again.
    current = look;
    return Pair{item, std::nullopt};
  }
  return std::nullopt;
}

std::optional<Comma> comma_of(const SyntaxTape& tape, std::optional<std::uint32_t> index) {
  if (!index) return std::nullopt;
  return Comma(tape, *index);
}

}  // namespace

// The first child, if there is one, directly follows its node, so a node without children starts
// with `current_` equal to `end_`. A token is put into that same finished state.
ChildIter::ChildIter(const SyntaxTape& tape, std::uint32_t node)
    : tape_(&tape), node_(node), current_(node + 1), end_(tape.entry(node).subtree_end) {
  if (tape.entry(node).is_token()) current_ = end_;
}

std::optional<SyntaxElement> ChildIter::next() {
  if (current_ >= end_) return std::nullopt;
  const std::uint32_t child = current_;
  // Jumping to the subtree end skips all descendants: if the child at 11 ends at 15, the next
  // sibling is at 15.
  current_ = tape_->entry(child).subtree_end;
  return tape_->element(child);
}

std::optional<SyntaxElement> ChildIter::peek() const {
  if (current_ >= end_) return std::nullopt;
  return tape_->element(current_);
}

// The shared walks of the steps.
class ChildIterSteps {
 public:
  // The kind of the current child: the one field the steps look at.
  static std::optional<SyntaxKind> peek(const ChildIter& it) {
    return it.current_ < it.end_ ? std::optional<SyntaxKind>(it.tape_->kind(it.current_)) : std::nullopt;
  }
  // Makes no range check; callers must have seen an entry with `peek` first.
  static void advance(ChildIter& it) { it.current_ = it.tape_->subtree_end(it.current_); }

  // Walks past the first child of the opening kind; the walk is empty without
  // one. Answers that token.
  static std::optional<std::uint32_t> pass_opening(ChildIter& it) {
    const auto kind = opening_kind(it.tape_->kind(it.node_));
    // A container without an opening kind leaves the iterator where it is, unlike a missing
    // opening token, which runs it to the end.
    if (!kind) return std::nullopt;
    while (const std::optional<SyntaxKind> entry = peek(it)) {
      const std::uint32_t child = it.current_;
      advance(it);
      if (*entry == *kind) return child;
    }
    return std::nullopt;
  }

  // Passes the opening token and the head of a body or inside, once. Answers
  // the comment that trails the opening of an inside. Every step asks for it,
  // so the test that it is done is inlined and the walk kept out of line.
  static std::optional<Comment> enter(ChildIter& it) {
    if (it.opened_) return std::nullopt;
    return open(it);
  }
  [[gnu::noinline]] static std::optional<Comment> open(ChildIter& it) {
    // Set before the early returns, so a node whose opening is missing is not searched again on
    // the next step.
    it.opened_ = true;
    const SyntaxKind container = it.tape_->kind(it.node_);
    if (container == SyntaxKind::TABLE || container == SyntaxKind::ARRAY_OF_TABLE) {
      if (!pass_opening(it)) return std::nullopt;
      while (const std::optional<SyntaxKind> entry = peek(it)) {
        // Stops in front of the line break or group without taking it, so the head walks still
        // find it. Whitespace and a comment on the header line are passed and not answered.
        if (*entry == SyntaxKind::LINE_BREAK || *entry == SyntaxKind::DANGLING_COMMENT_GROUP) break;
        advance(it);
      }
      return std::nullopt;
    }
    if (container != SyntaxKind::INLINE_TABLE && container != SyntaxKind::ARRAY) return std::nullopt;
    if (!pass_opening(it)) return std::nullopt;
    std::optional<Comment> comment;
    // After "[ # note" the whitespace, the comment and its line break are all passed and the
    // comment is answered; after "[ 1" only the whitespace is passed.
    if (const std::optional<SyntaxKind> entry = peek(it); entry && *entry == SyntaxKind::WHITESPACE) advance(it);
    if (const std::optional<SyntaxKind> entry = peek(it); entry && *entry == SyntaxKind::COMMENT) {
      comment.emplace(*it.tape_, it.current_);
      advance(it);
      // The line break that ends the comment is taken along with it, so the walk resumes on the
      // following line.
      if (const std::optional<SyntaxKind> after = peek(it); after && *after == SyntaxKind::LINE_BREAK) advance(it);
    }
    return comment;
  }

  // Passes the trivia before the first item, once; out of line like `open`.
  static void reach_items(ChildIter& it) {
    if (!it.in_items_) pass_head_trivia(it);
  }
  [[gnu::noinline]] static void pass_head_trivia(ChildIter& it) {
    it.in_items_ = true;
    // Dangling groups are dropped here too. A caller that wants those ahead of the first item must
    // take them with `head_dangling_group` before any step that comes through here.
    while (const std::optional<SyntaxKind> entry = peek(it)) {
      if (!is_trivia(*entry)) break;
      advance(it);
    }
  }

  static std::optional<DanglingCommentGroup> head_dangling_group(ChildIter& it) {
    enter(it);
    // Answers one group a call and stops in front of the first entry that is not trivia, so an
    // item step on the same iterator continues with that entry. `head_done_` then keeps later
    // calls from searching further on.
    while (!it.head_done_) {
      const std::optional<SyntaxKind> entry = peek(it);
      if (!entry) break;
      if (*entry == SyntaxKind::DANGLING_COMMENT_GROUP) {
        const std::uint32_t group = it.current_;
        advance(it);
        return DanglingCommentGroup(*it.tape_, group);
      }
      if (*entry != SyntaxKind::WHITESPACE && *entry != SyntaxKind::LINE_BREAK) break;
      advance(it);
    }
    it.head_done_ = true;
    return std::nullopt;
  }

  static std::optional<SyntaxElement> opening_then_children(ChildIter& it) {
    // The first call answers the opening token itself, which `enter` would swallow. Both use
    // `opened_`, so after any step that entered the container this one starts with the children
    // behind the opening.
    if (!it.opened_) {
      it.opened_ = true;
      if (const auto opening = pass_opening(it)) return it.tape_->element(*opening);
      return std::nullopt;
    }
    return it.next();
  }

  static std::optional<BodyGroup> body_group(ChildIter& it) {
    enter(it);
    // The groups ahead of the first item are passed here, so a dangling group answered below
    // stands after some other entry. A body holding nothing but dangling groups yields none.
    reach_items(it);
    while (const auto child = it.next()) {
      if (auto group = cast<DanglingCommentGroup>(*child)) return BodyGroup(*group);
      if (auto group = cast<KeyValueGroup>(*child)) return BodyGroup(*group);
    }
    return std::nullopt;
  }

  template <class View>
  static std::optional<View> inside_child(ChildIter& it) {
    enter(it);
    while (const auto child = it.next()) {
      // Children of other kinds are consumed on the way, so two steps for different views need an
      // iterator each.
      if (auto view = cast<View>(*child)) return view;
    }
    return std::nullopt;
  }

  static std::optional<KeyValue> key_value_in_groups(ChildIter& it) {
    enter(it);
    while (true) {
      // Drains the open group before moving to the next child of the container. The group range
      // lives in the iterator, so the following call resumes inside the same group.
      while (it.group_current_ < it.group_end_) {
        const std::uint32_t child = it.group_current_;
        it.group_current_ = it.tape_->entry(child).subtree_end;
        if (auto key_value = cast<KeyValue>(*it.tape_, child)) return key_value;
      }
      // The zero pair means that no group is open.
      it.group_current_ = it.group_end_ = 0;
      const auto child = it.next();
      if (!child) return std::nullopt;
      // Only key-values inside these two group kinds are found; one that is a direct child of the
      // container is passed over.
      if (child->kind() == SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP || child->kind() == SyntaxKind::KEY_VALUE_GROUP) {
        enter_group(it, child->index);
      }
    }
  }

  static std::optional<ArrayValueWithComma> array_value(ChildIter& it, std::vector<CommentDirectiveText>& directives) {
    enter(it);
    reach_items(it);
    const SyntaxTape& tape = *it.tape_;
    while (true) {
      // An open group ends at index 1 or higher, so zero is free to mean that none is open.
      if (it.group_end_ != 0) {
        if (const auto pair = next_pair(tape, it.group_current_, it.group_end_, is_array_item)) {
          const std::optional<Comma> comma = comma_of(tape, pair->comma);
          if (auto value = value_cast(tape, pair->item)) return ArrayValueWithComma{std::move(*value), comma};
          // The item has passed `is_array_item`, so one that is no value is a KEY_VALUE node.
          return ArrayValueWithComma{KeyValue(tape, pair->item), comma};
        }
        it.group_current_ = it.group_end_ = 0;
      }
      const auto child = it.next();
      if (!child) return std::nullopt;
      if (child->kind() == SyntaxKind::VALUE_WITH_COMMA_GROUP) {
        enter_group(it, child->index);
      } else if (const auto group = cast<DanglingCommentGroup>(*child)) {
        for (const Comment comment : group->comments()) {
          // Directives are appended while walking towards the next value, so those after the last
          // value arrive with the call that answers nothing; a caller that stops earlier misses
          // them. Groups ahead of the first item add none, as `reach_items` has passed them.
          if (auto directive = comment.varno_colon_directive()) directives.push_back(std::move(*directive));
        }
      }
    }
  }

  static std::optional<Pair> pair(ChildIter& it, bool (*is_item)(const TapeEntry&)) {
    // Needs no `enter`: the opening token is no item, so `next_pair` steps over it. The same walk
    // therefore serves a container and a group node.
    return next_pair(*it.tape_, it.current_, it.end_, is_item);
  }

  static std::optional<Comment> head_comment(ChildIter& it) {
    while (true) {
      while (it.group_current_ < it.group_end_) {
        const std::uint32_t child = it.group_current_;
        it.group_current_ = it.tape_->entry(child).subtree_end;
        if (auto comment = cast<Comment>(*it.tape_, child)) return comment;
      }
      it.group_current_ = it.group_end_ = 0;
      // Tested after the group is drained, so comments still waiting in an open group are answered
      // first. `head_dangling_group` sets the same flag, and finishing either walk ends both.
      if (it.head_done_) return std::nullopt;
      const std::optional<SyntaxKind> entry = peek(it);
      // The entry is only peeked at, so the first one that is not trivia stays in place for other
      // steps.
      if (!entry || !is_trivia(*entry)) {
        it.head_done_ = true;
        return std::nullopt;
      }
      const std::uint32_t child = it.current_;
      advance(it);
      if (*entry == SyntaxKind::DANGLING_COMMENT_GROUP) enter_group(it, child);
    }
  }

 private:
  static void enter_group(ChildIter& it, std::uint32_t group) {
    // Replaces whatever range was open, so callers enter a group only after the previous one has
    // been drained.
    it.group_current_ = group + 1;
    it.group_end_ = it.tape_->entry(group).subtree_end;
  }
};

std::optional<Comment> trailing_comment_after(ChildIter& iter, SyntaxKind kind) {
  while (const auto child = iter.next()) {
    if (child->kind() != kind) continue;
    // Looks ahead on a copy: `iter` moves past the comment only when there is one and otherwise
    // stays right after the child of `kind`, so nothing behind it is lost.
    ChildIter look = iter;
    auto next = look.next();
    if (next && next->kind() == SyntaxKind::WHITESPACE) next = look.next();
    // Only the first child of `kind` is tried. If it is followed by a line break or another entry
    // that is no comment, the cast below yields nothing and the search does not go on to a later
    // child.
    if (!next) return std::nullopt;
    auto comment = cast<Comment>(*next);
    if (comment) iter = look;
    return comment;
  }
  return std::nullopt;
}

std::optional<Comment> trailing_comment_after(const SyntaxView& node, SyntaxKind kind) {
  return trailing_comment_after(node.tape(), node.index(), kind);
}

std::optional<Comment> trailing_comment_after(const SyntaxTape& tape, std::uint32_t node, SyntaxKind kind) {
  // The walk of the iterator form, child by child through subtree ends, with
  // no iterator kept: only the kind of each child is read.
  if (tape.is_token(node)) return std::nullopt;
  const std::uint32_t end = tape.subtree_end(node);
  for (std::uint32_t child = node + 1; child < end; child = tape.subtree_end(child)) {
    if (tape.kind(child) != kind) continue;
    std::uint32_t next = tape.subtree_end(child);
    if (next < end && tape.kind(next) == SyntaxKind::WHITESPACE) next = tape.subtree_end(next);
    // The entry at `end` lies outside the node; without this test a comment following the node
    // could be taken for one inside it.
    if (next >= end) return std::nullopt;
    return cast<Comment>(tape, next);
  }
  return std::nullopt;
}

OpeningComments inline_table_brace_start_comments(const InlineTable& table) {
  ChildIter inside(table);
  std::optional<Comment> comment = ChildIterSteps::enter(inside);
  // The iterator is returned already entered, so steps called on it go on behind the opening and
  // its comment instead of passing an opening again.
  return {comment, inside};
}

OpeningComments array_bracket_start_comments(const Array& array) {
  ChildIter inside(array);
  std::optional<Comment> comment = ChildIterSteps::enter(inside);
  return {comment, inside};
}

// The comment trailing the brace is dropped here; a caller that needs it must use the form that
// answers both.
ChildIter inline_table_inner_comments(const InlineTable& table) { return inline_table_brace_start_comments(table).inside; }

ChildIter array_element_iter(const Array& array) { return array_bracket_start_comments(array).inside; }

std::optional<SyntaxElement> array_elements_next(ChildIter& iter) {
  // The comment that `enter` answers is discarded, so a comment trailing the bracket does not
  // appear among the elements.
  ChildIterSteps::enter(iter);
  return iter.next();
}

std::optional<SyntaxElement> array_elements_nth(ChildIter& iter, std::uint32_t n) {
  return skip_then_next(iter, n, array_elements_next);
}

// The four head steps can share one walk because `enter` reads the container's kind from the node
// and passes either the header line or the opening bracket or brace.
std::optional<DanglingCommentGroup> next_table_header_dangling_comment_group(ChildIter& iter) {
  return ChildIterSteps::head_dangling_group(iter);
}
std::optional<DanglingCommentGroup> next_array_of_table_header_dangling_comment_group(ChildIter& iter) {
  return ChildIterSteps::head_dangling_group(iter);
}
std::optional<DanglingCommentGroup> inline_table_dangling_comment_groups_next(ChildIter& iter) {
  return ChildIterSteps::head_dangling_group(iter);
}
std::optional<DanglingCommentGroup> next_array_leading_dangling_comment_group(ChildIter& iter) {
  return ChildIterSteps::head_dangling_group(iter);
}

std::optional<SyntaxElement> table_body_elements_next(ChildIter& iter) {
  // Without `reach_items` the line breaks and dangling groups at the head of the body are answered
  // too.
  ChildIterSteps::enter(iter);
  return iter.next();
}
std::optional<SyntaxElement> array_of_table_body_elements_next(ChildIter& iter) {
  return table_body_elements_next(iter);
}

std::optional<SyntaxElement> next_table_element(ChildIter& iter) {
  ChildIterSteps::enter(iter);
  // Differs from `table_body_elements_next` in this call alone: the trivia ahead of the first item
  // is dropped, while trivia between items is still answered.
  ChildIterSteps::reach_items(iter);
  return iter.next();
}
std::optional<SyntaxElement> next_array_of_table_element(ChildIter& iter) { return next_table_element(iter); }

std::optional<SyntaxElement> next_inline_table_element(ChildIter& iter) {
  return ChildIterSteps::opening_then_children(iter);
}

std::optional<SyntaxElement> inline_table_entries_nth(ChildIter& iter, std::uint32_t n) {
  return skip_then_next(iter, n, next_inline_table_element);
}

std::optional<SyntaxElement> next_array_element(ChildIter& iter) { return ChildIterSteps::opening_then_children(iter); }

std::optional<BodyGroup> next_body_group(ChildIter& iter) { return ChildIterSteps::body_group(iter); }
std::optional<BodyGroup> next_table_body_group(ChildIter& iter) { return ChildIterSteps::body_group(iter); }
std::optional<BodyGroup> next_array_of_table_body_group(ChildIter& iter) { return ChildIterSteps::body_group(iter); }

std::optional<InlineTableGroup> next_inline_table_body_group(ChildIter& iter) {
  // The head trivia is not passed here, unlike in `body_group`, so dangling groups ahead of the
  // first entry are answered as well unless a head step has already taken them.
  ChildIterSteps::enter(iter);
  while (const auto child = iter.next()) {
    if (auto group = cast<DanglingCommentGroup>(*child)) return InlineTableGroup(*group);
    if (auto group = cast<KeyValueWithCommaGroup>(*child)) return InlineTableGroup(*group);
  }
  return std::nullopt;
}

std::optional<ArrayGroup> next_array_body_group(ChildIter& iter) {
  ChildIterSteps::enter(iter);
  while (const auto child = iter.next()) {
    if (auto group = cast<DanglingCommentGroup>(*child)) return ArrayGroup(*group);
    if (auto group = cast<ValueWithCommaGroup>(*child)) return ArrayGroup(*group);
  }
  return std::nullopt;
}

std::optional<ValueWithCommaGroup> next_array_value_group(ChildIter& iter) {
  // Dangling groups are passed silently; `next_array_body_group` answers them along with the value
  // groups.
  return ChildIterSteps::inside_child<ValueWithCommaGroup>(iter);
}

std::optional<KeyValueWithCommaGroup> next_key_value_with_comma_group(ChildIter& iter) {
  return ChildIterSteps::inside_child<KeyValueWithCommaGroup>(iter);
}

std::optional<KeyValue> next_key_value_in_groups(ChildIter& iter) { return ChildIterSteps::key_value_in_groups(iter); }

std::optional<KeyValueWithComma> next_key_value_with_comma(ChildIter& iter) {
  const auto pair = ChildIterSteps::pair(iter, is_key_value);
  if (!pair) return std::nullopt;
  return KeyValueWithComma{KeyValue(iter.tape(), pair->item), comma_of(iter.tape(), pair->comma)};
}

std::vector<KeyValueWithComma> collect_key_values_with_comma(const SyntaxView& node) {
  std::vector<KeyValueWithComma> pairs;
  ChildIter iter(node);
  while (auto pair = next_key_value_with_comma(iter)) pairs.push_back(*pair);
  return pairs;
}

std::optional<ValueWithComma> next_value_with_comma(ChildIter& iter) {
  const auto pair = ChildIterSteps::pair(iter, is_value);
  if (!pair) return std::nullopt;
  // The dereference relies on `is_value` having admitted only nodes of a value kind.
  return ValueWithComma{*value_cast(iter.tape(), pair->item), comma_of(iter.tape(), pair->comma)};
}

std::optional<ArrayValueWithComma> array_values_with_comments_next(ChildIter& iter,
                                                                   std::vector<CommentDirectiveText>& directives) {
  return ChildIterSteps::array_value(iter, directives);
}

std::optional<Comment> next_head_comment(ChildIter& iter) { return ChildIterSteps::head_comment(iter); }

std::optional<CommentDirectiveText> next_document_comment_directive(ChildIter& iter) {
  // Comments without a directive are consumed, and each call answers one directive. The search
  // ends with the head, so a directive in a comment behind the first item is not found.
  while (const auto comment = next_head_comment(iter)) {
    if (auto directive = comment->varno_directive()) return directive;
  }
  return std::nullopt;
}

}  // namespace varno::ast
