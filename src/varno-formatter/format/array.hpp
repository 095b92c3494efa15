#pragma once
// Arrays, on one line ("[1, 2]") or one element per line between the brackets.

#include <cstdint>
#include <optional>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

void format_array(FormatContext& context, const ast::Array& array, std::optional<std::uint64_t> comment_column);

}  // namespace varno::format
