#pragma once
// Which "# varno:" comments belong to a node: the directive comments of
// headers, of the document head, of inline tables and arrays, and those that
// a key-value passes on to its value. Each gives the directive contents in the
// order their comments are written, ready for `merged_directive_table`.

#include <vector>

#include "varno-ast-syntax/views.hpp"

namespace varno::comment_directive {

using ast::CommentDirectiveText;

// Of a TABLE or ARRAY_OF_TABLE node whose closing bracket is `closing`: the
// comment lines above its header, the comment after the closing bracket on the
// header's line, then those of the dangling comment groups that open its body.
std::vector<CommentDirectiveText> header_directive_comments(const ast::SyntaxView& header, lexer::SyntaxKind closing);

// Of the document head: the comments of the dangling comment groups before its
// first key-value group or header.
std::vector<CommentDirectiveText> root_directive_comments(const ast::Root& root);

// Of an inline table's inside: the comment on the line of "{", then those of
// the dangling comment groups before its first key-value.
std::vector<CommentDirectiveText> inline_table_inner_directive_comments(const ast::InlineTable& table);

// Of an inline table or array as a value: first, when a key-value holds it,
// that key-value's own (the comment lines above its key and the comment that
// ends it, which for a one-line value follows the value); then those of its
// inside, after "{" or "[" and in the dangling comment groups before its
// first item.
std::vector<CommentDirectiveText> inline_table_directive_comments(const ast::InlineTable& table);
std::vector<CommentDirectiveText> array_directive_comments(const ast::Array& array);

}  // namespace varno::comment_directive
