#pragma once
// Laying out bodies (of the root, of each table, of each array-of-tables
// element): comment groups and key-value groups with the blank lines between
// them; within a key-value group one key-value per line, with the equals signs
// and the trailing comments aligned when the rules ask for it.

#include <cstdint>
#include <optional>
#include <span>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

void format_body_groups(FormatContext& context, std::span<const ast::BodyGroup> items);

// `equals_width` pads the keys so that "=" stands after that column;
// `comment_column` aligns the value's trailing comments.
void format_key_value(FormatContext& context, const ast::KeyValue& key_value, std::optional<std::uint64_t> equals_width,
                      std::optional<std::uint64_t> comment_column);

}  // namespace varno::format
