#pragma once
// Keys: dotted keys joined by "." with the quote conversion of the key quote
// style, and the width of keys as written out, which equals-sign alignment uses.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "varno-ast-syntax/views.hpp"
#include "varno-formatter/format/format_context.hpp"

namespace varno::format {

// How a key node is written under the quote style (the node is a BARE_KEY,
// BASIC_STRING or LITERAL_STRING): a quoted key may switch quote characters, but a bare key
// stays bare and a quoted one stays quoted.
std::string key_text(const ast::SyntaxElement& key, config::StringQuoteStyle style);

// The key texts joined by "."; the white space around dots in the source is
// dropped.
std::string joined_keys(const ast::Keys& keys, config::StringQuoteStyle style);

// The width of the keys as `format_keys` writes them. Measuring the written
// form rather than the source (where white space may stand around the dots)
// keeps the alignment the same when the output is formatted again.
std::uint64_t key_alignment_width(FormatContext& context, const ast::Keys& keys);

// Whether the KEYS node at `keys` holds bare keys alone, joined by dots with
// no white space between: each a BARE_KEY node holding its token alone, a DOT
// token between two. Their source text from the first key's start to the
// node's end is then what `format_keys` writes.
bool plain_bare_keys(const parser::SyntaxTape& tape, std::uint32_t keys);
// The same read off a node's packed entries, for a reader that holds them:
// `keys` is the KEYS entry's place among `entries`, `keys_end` the end of its
// subtree there. Inline: both callers run it for most key-values.
inline bool plain_bare_keys_in(std::span<const parser::PackedEntry> entries, std::uint32_t keys,
                               std::uint32_t keys_end) {
  using lexer::SyntaxKind;
  std::uint32_t i = keys + 1;
  if (i >= keys_end) return false;
  while (true) {
    if (i + 1 >= keys_end || entries[i].is_token() || entries[i].kind() != SyntaxKind::BARE_KEY ||
        entries[i].size() != 2 || !entries[i + 1].is_token() || entries[i + 1].kind() != SyntaxKind::BARE_KEY) {
      return false;
    }
    i += 2;
    if (i == keys_end) return true;
    if (i + 1 >= keys_end || !entries[i].is_token() || entries[i].kind() != SyntaxKind::DOT) return false;
    i += 1;
  }
}

// The joined keys; with `equals_width`, padded with spaces to that width.
void format_keys(FormatContext& context, const ast::Keys& keys, std::optional<std::uint64_t> equals_width);

}  // namespace varno::format
