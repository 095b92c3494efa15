#pragma once
// Typed views of syntax tape entries. A view is a tape and an entry index, made
// only from an entry of its own kind; it never copies text and lives no longer
// than the tape. The child iterators (child_iter.hpp) walk the children of these
// views; the directive recognisers (comment_directive.hpp) read Comment views.

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "varno-accessor/accessor.hpp"
#include "varno-ast-syntax/comment_directive.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-parser/tape.hpp"
#include "varno-text/span.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::ast {

using lexer::SyntaxKind;
using parser::SyntaxElement;
using parser::SyntaxTape;
using parser::TapeEntry;

// What every view holds: the tape and the entry index.
class SyntaxView {
 public:
  const SyntaxTape& tape() const { return *tape_; }
  std::uint32_t index() const { return index_; }
  TapeEntry entry() const { return tape_->entry(index_); }
  SyntaxKind kind() const { return entry().kind; }
  text::Span span() const { return tape_->span(index_); }
  std::string_view source_text() const { return tape_->source_text(index_); }
  SyntaxElement element() const { return tape_->element(index_); }
  parser::ChildRange children() const { return tape_->children(index_); }

  friend bool operator==(const SyntaxView& a, const SyntaxView& b) {
    return a.tape_ == b.tape_ && a.index_ == b.index_;
  }

 protected:
  SyntaxView(const SyntaxTape& tape, std::uint32_t index) : tape_(&tape), index_(index) {}

 private:
  const SyntaxTape* tape_;
  std::uint32_t index_;
};

// The view of one kind. COMMENT is a token; every other viewed kind is a node
// (value kinds exist as both, and the views are of the nodes).
template <SyntaxKind K>
class KindView : public SyntaxView {
 public:
  static constexpr SyntaxKind kKind = K;

  // The entry must be of this view's kind (an internal failure otherwise); use
  // `cast` where that is not known.
  KindView(const SyntaxTape& tape, std::uint32_t index) : SyntaxView(tape, index) {
    if (!matches(tape.entry(index))) platform::internal_failure("syntax view made from an entry of another kind");
  }

  static bool matches(const TapeEntry& entry) {
    return entry.kind == K && entry.is_token() == (K == SyntaxKind::COMMENT);
  }
};

// The view of `View`'s kind, or none when the entry is of another kind.
template <class View>
std::optional<View> cast(const SyntaxTape& tape, std::uint32_t index) {
  if (!View::matches(tape.entry(index))) return std::nullopt;
  return View(tape, index);
}
template <class View>
std::optional<View> cast(const SyntaxElement& element) {
  return cast<View>(*element.tape, element.index);
}

// The children of a node that `View` accepts, as views; others are stepped over.
template <class View>
class ChildrenOf {
 public:
  class Iterator {
   public:
    using value_type = View;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const SyntaxTape* tape, std::uint32_t index, std::uint32_t end)
        : tape_(tape), index_(index), end_(end) {
      settle();
    }
    View operator*() const { return View(*tape_, index_); }
    Iterator& operator++() {
      index_ = tape_->entry(index_).subtree_end;
      settle();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    void settle() {
      while (index_ < end_ && !View::matches(tape_->entry(index_))) index_ = tape_->entry(index_).subtree_end;
    }
    const SyntaxTape* tape_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t end_ = 0;
  };

  explicit ChildrenOf(const SyntaxView& node)
      : tape_(&node.tape()), first_(node.index() + 1), end_(node.entry().subtree_end) {}
  Iterator begin() const { return {tape_, first_, end_}; }
  Iterator end() const { return {tape_, end_, end_}; }

 private:
  const SyntaxTape* tape_;
  std::uint32_t first_;
  std::uint32_t end_;
};

// The scalar value nodes. Each holds the token of its own kind, with the line
// breaks and comments that the grammar places around a value.
using BasicString = KindView<SyntaxKind::BASIC_STRING>;
using MultiLineBasicString = KindView<SyntaxKind::MULTI_LINE_BASIC_STRING>;
using LiteralString = KindView<SyntaxKind::LITERAL_STRING>;
using MultiLineLiteralString = KindView<SyntaxKind::MULTI_LINE_LITERAL_STRING>;
using IntegerDec = KindView<SyntaxKind::INTEGER_DEC>;
using IntegerHex = KindView<SyntaxKind::INTEGER_HEX>;
using IntegerOct = KindView<SyntaxKind::INTEGER_OCT>;
using IntegerBin = KindView<SyntaxKind::INTEGER_BIN>;
using Float = KindView<SyntaxKind::FLOAT>;
using Boolean = KindView<SyntaxKind::BOOLEAN>;
using OffsetDateTime = KindView<SyntaxKind::OFFSET_DATE_TIME>;
using LocalDateTime = KindView<SyntaxKind::LOCAL_DATE_TIME>;
using LocalDate = KindView<SyntaxKind::LOCAL_DATE>;
using LocalTime = KindView<SyntaxKind::LOCAL_TIME>;

// The group nodes.
using KeyValueWithCommaGroup = KindView<SyntaxKind::KEY_VALUE_WITH_COMMA_GROUP>;
using ValueWithCommaGroup = KindView<SyntaxKind::VALUE_WITH_COMMA_GROUP>;
// A COMMA node: the comma token with the line breaks and comment lines before
// it and the comment after it.
using Comma = KindView<SyntaxKind::COMMA>;

// A COMMENT token: from "#" up to, not including, the line's break.
class Comment : public KindView<SyntaxKind::COMMENT> {
 public:
  using KindView::KindView;

  // "#:varno " and the rest: the document directive.
  std::optional<CommentDirectiveText> varno_directive() const;
  // "#", optional white space, "varno:" and the rest: a key or value directive.
  std::optional<CommentDirectiveText> varno_colon_directive() const;
  // "#:schema " and a URL or a path; `source_path` is the document's path.
  std::optional<SchemaDirectiveUrl> schema_directive_url(std::optional<std::string_view> source_path) const;
};

// Comment lines that belong to no following item.
class DanglingCommentGroup : public KindView<SyntaxKind::DANGLING_COMMENT_GROUP> {
 public:
  using KindView::KindView;
  ChildrenOf<Comment> comments() const { return ChildrenOf<Comment>(*this); }
};

// A key or dotted key: key nodes (BARE_KEY, BASIC_STRING or LITERAL_STRING
// nodes, each holding a token of its own kind) with DOT and WHITESPACE between.
class Keys : public KindView<SyntaxKind::KEYS> {
 public:
  using KindView::KindView;

  // The key nodes in order.
  class KeyNodes;
  KeyNodes key_nodes() const;
  std::uint32_t key_count() const;
};

// Inline: entries are unpacked on reading, and a call would make every field
// of one be unpacked.
inline bool is_key_node(const TapeEntry& entry) {
  return !entry.is_token() && (entry.kind == SyntaxKind::BARE_KEY || entry.kind == SyntaxKind::BASIC_STRING ||
                               entry.kind == SyntaxKind::LITERAL_STRING);
}

class Keys::KeyNodes {
 public:
  class Iterator {
   public:
    using value_type = SyntaxElement;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const SyntaxTape* tape, std::uint32_t index, std::uint32_t end) : tape_(tape), index_(index), end_(end) {
      settle();
    }
    SyntaxElement operator*() const { return tape_->element(index_); }
    Iterator& operator++() {
      index_ = tape_->entry(index_).subtree_end;
      settle();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    void settle() {
      while (index_ < end_ && !is_key_node(tape_->entry(index_))) index_ = tape_->entry(index_).subtree_end;
    }
    const SyntaxTape* tape_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t end_ = 0;
  };

  KeyNodes(const SyntaxTape& tape, std::uint32_t first, std::uint32_t end) : tape_(&tape), first_(first), end_(end) {}
  Iterator begin() const { return {tape_, first_, end_}; }
  Iterator end() const { return {tape_, end_, end_}; }

 private:
  const SyntaxTape* tape_;
  std::uint32_t first_;
  std::uint32_t end_;
};

inline Keys::KeyNodes Keys::key_nodes() const { return KeyNodes(tape(), index() + 1, entry().subtree_end); }

// "[" ... "]" value.
class Array : public KindView<SyntaxKind::ARRAY> {
 public:
  using KindView::KindView;
};

// "{" ... "}" value.
class InlineTable : public KindView<SyntaxKind::INLINE_TABLE> {
 public:
  using KindView::KindView;
};

// A value node, one of 16 variants in this numbering (alphabetical order).
using Value = std::variant<Array, BasicString, Boolean, Float, InlineTable,
                           // an integer in each of its four bases
                           IntegerBin, IntegerDec, IntegerHex, IntegerOct,
                           // the rest: strings and date-times
                           LiteralString, LocalDate, LocalDateTime, LocalTime, MultiLineBasicString,
                           MultiLineLiteralString, OffsetDateTime>;

// The 14 scalar kinds, ARRAY and INLINE_TABLE.
constexpr bool is_value_kind(SyntaxKind kind) {
  return lexer::is_scalar(kind) || kind == SyntaxKind::ARRAY || kind == SyntaxKind::INLINE_TABLE;
}
// The value view of a node of a value kind; none for anything else (tokens too).
std::optional<Value> value_cast(const SyntaxTape& tape, std::uint32_t index);
inline std::optional<Value> value_cast(const SyntaxElement& element) {
  return value_cast(*element.tape, element.index);
}
// The tape and index of whichever variant `value` holds.
const SyntaxView& value_view(const Value& value);

// One key/value pair: leading comment lines and line break, KEYS (or an empty
// INVALID_TOKEN for a missing key), "=", the value node (or an INVALID_TOKEN
// node, or for `a = b` a nested KEY_VALUE), and a trailing comment.
class KeyValue : public KindView<SyntaxKind::KEY_VALUE> {
 public:
  using KindView::KindView;
  std::optional<Keys> keys() const;
  // The first child node of a value kind.
  std::optional<Value> value() const;
};

// Consecutive key/value lines without a blank line between them.
class KeyValueGroup : public KindView<SyntaxKind::KEY_VALUE_GROUP> {
 public:
  using KindView::KindView;
  ChildrenOf<KeyValue> key_values() const { return ChildrenOf<KeyValue>(*this); }
};

// A "[...]" header with its body.
class Table : public KindView<SyntaxKind::TABLE> {
 public:
  using KindView::KindView;
  std::optional<Keys> keys() const;
  // The header's place as keys and element indexes, none without KEYS
  // (header_index.cpp).
  std::optional<std::vector<accessor::Accessor>> header_accessors(text::TomlVersion version) const;
};

// A "[[...]]" header with its body.
class ArrayOfTable : public KindView<SyntaxKind::ARRAY_OF_TABLE> {
 public:
  using KindView::KindView;
  std::optional<Keys> keys() const;
  std::optional<std::vector<accessor::Accessor>> header_accessors(text::TomlVersion version) const;
};

// The whole document, entry 0.
class Root : public KindView<SyntaxKind::ROOT> {
 public:
  using KindView::KindView;
  // The root of a parse; a tape whose entry 0 is no ROOT is the internal
  // failure "a TOML parse always produces a root node".
  explicit Root(const parser::Parsed& parsed) : KindView(parsed.tape, parsed.root().index) {}

  // The comments written directly above the document's first item: its first
  // key-value's, else its first header's.
  std::vector<Comment> first_item_leading_comments() const;

  // Comment::schema_directive_url of the comment at `comment`, for callers that
  // hold the tape and an index.
  static std::optional<SchemaDirectiveUrl> schema_directive_url(const SyntaxTape& tape, std::uint32_t comment,
                                                                std::optional<std::string_view> source_path);
};

// The COMMENT tokens at the start of a node: comments and the white space and
// line breaks between them, up to the first node or other token.
std::vector<Comment> leading_comments(const SyntaxTape& tape, std::uint32_t node);
inline std::vector<Comment> leading_comments(const SyntaxView& node) {
  return leading_comments(node.tape(), node.index());
}

// True for a LINE_BREAK token itself; for a comment, key-value or
// key-value-with-comma group that contains one, directly or through nested
// groups of those kinds; and for a COMMA or KEY_VALUE having one as a direct
// child. Breaks within nested values are not looked at.
bool has_line_break(const SyntaxTape& tape, std::uint32_t index);
inline bool has_line_break(const SyntaxElement& element) { return has_line_break(*element.tape, element.index); }
inline bool has_line_break(const SyntaxView& view) { return has_line_break(view.tape(), view.index()); }

// A COMMENT token, or a node holding one at any depth.
bool has_comment(const SyntaxTape& tape, std::uint32_t index);
inline bool has_comment(const SyntaxElement& element) { return has_comment(*element.tape, element.index); }
inline bool has_comment(const SyntaxView& view) { return has_comment(view.tape(), view.index()); }

// The text with every "_" removed (numeric literals).
std::string remove_underscores(std::string_view text);

}  // namespace varno::ast
