#pragma once
// One table or array-of-tables element: the comments above its header, the
// header, and its body, indented as the indentation rules ask.

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// A `[...]` or `[[...]]` item of the root, with what the blank-line rule
// between two items looks at.
struct HeaderItem {
  std::variant<ast::Table, ast::ArrayOfTable> node;
  ast::Keys keys;
  bool has_header_comment_group = false;
  bool has_key_values = false;
  bool ends_with_comment_group = false;

  bool is_array_of_tables() const { return std::holds_alternative<ast::ArrayOfTable>(node); }
  const ast::SyntaxView& view() const;
};

// The item of a TABLE or ARRAY_OF_TABLE child of the root, and in `body` the
// comment groups right under its header, then its body groups; none for other
// children. `body` is the caller's, so that one vector serves every item.
std::optional<HeaderItem> header_item(const parser::SyntaxTape& tape, std::uint32_t index,
                                      std::vector<ast::BodyGroup>& body);

// No blank line goes between the two items: `previous` is empty and its keys
// begin the keys of `item`.
bool stays_tight(const HeaderItem& previous, const HeaderItem& item);

// The blank lines above a header that follows a body. A comment group that
// ends the body keeps one blank line under it even when table-blank-lines is 0:
// right above the header it would become the header's own comment, and a
// directive among its lines would then switch rules for that table.
std::uint32_t blank_lines_after_body(const FormatSettings& settings, bool body_ends_with_comment_group);

// `body` as `header_item` gave it for the item.
void format_header_item(FormatContext& context, const HeaderItem& item, std::span<const ast::BodyGroup> body);

}  // namespace varno::format
