#pragma once
// Keys: dotted keys joined by "." with the quote conversion of the key quote
// style, and the width of keys as written out, which equals-sign alignment uses.

#include <cstdint>
#include <optional>
#include <string>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// A key node (BARE_KEY, BASIC_STRING or LITERAL_STRING) as written under the
// style: quoted keys may change their quotes, never their quoting.
std::string key_text(const ast::SyntaxElement& key, config::StringQuoteStyle style);

// The key texts joined by "."; the white space around dots in the source is
// dropped.
std::string joined_keys(const ast::Keys& keys, config::StringQuoteStyle style);

// The width of the keys as `format_keys` writes them. Measuring the written
// form rather than the source (where white space may stand around the dots)
// keeps the alignment the same when the output is formatted again.
std::uint64_t key_alignment_width(FormatContext& context, const ast::Keys& keys);

// The joined keys; with `equals_width`, padded with spaces to that width.
void format_keys(FormatContext& context, const ast::Keys& keys, std::optional<std::uint64_t> equals_width);

}  // namespace varno::format
