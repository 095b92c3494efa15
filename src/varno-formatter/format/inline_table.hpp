#pragma once
// Inline tables, on one line ("{ a = 1 }") or one key-value per line between
// the braces (TOML v1.1.0; under v1.0.0 only a comment inside asks for it).

#include <cstdint>
#include <optional>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

void format_inline_table(FormatContext& context, const ast::InlineTable& table,
                         std::optional<std::uint64_t> comment_column);

}  // namespace varno::format
