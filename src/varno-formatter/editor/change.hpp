#pragma once
// The edits of the schema-driven editor and their application to the source.
// Every edit task returns `Change` records in byte offsets of the unedited
// source, so changes made by different tasks never invalidate each other; the
// format operation applies the list of the root edit with `apply_changes`,
// parses the result again and lays it out.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "varno-lexer/syntax_kind.hpp"
#include "varno-text/span.hpp"

namespace varno::editor {

// Adds `text` at offset 0; several prepends come out in the order they were made.
struct Prepend {
  std::string text;
};

// Drops the bytes of `remove` (if given) and writes `text` where `anchor` ends;
// inserts at one anchor come out in the order they were made. Passing the
// anchor's own span as `remove` swaps the anchor's text for `text`.
struct Insert {
  std::optional<text::Span> remove;
  std::string text;
  text::Span anchor;
};

// Deletes the source bytes of `span`.
struct Remove {
  text::Span span;
};

// One unit of a `Reorder`: the span of a syntax node and the node's kind. Only
// TABLE and ARRAY_OF_TABLE change the separator rule.
struct ReorderItem {
  text::Span span;
  lexer::SyntaxKind kind;
};

// Rewrites `region` as the items' present texts, taken in the order of the
// list and joined by their separators, written at the region's start, or,
// when an earlier change deleted the bytes there, before the first byte of the
// source still standing after it. No two items may share bytes.
struct Reorder {
  std::vector<ReorderItem> items;
  text::Span region;
};

using Change = std::variant<Prepend, Insert, Remove, Reorder>;

// Applies `changes` in list order to `source` and gives the edited text; none
// when a change cannot be placed: an insertion point that no untouched source
// covers, an item span outside the source, reorder items that
// overlap, or a piece of source that does not begin and end on character
// boundaries. The whole list is then discarded and the unedited source stands.
// Each change costs time in proportion to the pieces it touches, not to the
// length of the edit so far.
std::optional<std::string> apply_changes(std::string_view source, std::vector<Change> changes);

}  // namespace varno::editor
