#pragma once
// Deciding whether an array or inline table spreads over several lines: its
// shape can force it (trailing comma after the final element, a comment inside,
// content that cannot be written on one line), or the single-line form is too
// wide for the line width.
// Shapes are computed once per node; width decisions once per node and layout
// state, in the context's decision cache.

#include <string>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/decision_cache.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// The facts of an ARRAY or INLINE_TABLE node.
ContainerFacts container_facts(FormatContext& context, const ast::SyntaxView& container);

// The shape of the node forces several lines: a last comma, forcing content or
// a comment inside. An inline table under v1.0.0 is forced only by a comment.
bool shape_forces_multi_line(FormatContext& context, const ast::SyntaxView& container);

// The width decision: the one-line form, started at the current column, would
// pass the line width. Never under directive content or without a line
// width, and never for an inline table under v1.0.0.
bool is_multi_line(FormatContext& context, const ast::SyntaxView& container);

// The layout the node takes: several lines when the shape or the width asks
// for them; always one line in directive content.
bool takes_multi_line_form(FormatContext& context, const ast::SyntaxView& container);

// The trailing-comment space run and the comment as written, laid out apart;
// empty in measure mode.
std::string trailing_comment_text(FormatContext& context, const ast::Comment& comment);

}  // namespace varno::format
