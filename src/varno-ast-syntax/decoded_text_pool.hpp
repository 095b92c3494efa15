#pragma once
// The texts of string and key tokens. Most tokens are taken verbatim, as a
// view into the source; only basic strings containing a backslash are decoded,
// once per parse and under the TOML version in force, into one shared buffer,
// the DecodedTextPool. Every later read of a token text is then a view,
// of the source or of the pool, and allocates nothing.
//
// The functions below that take a version decode directly, without the pool.

#include <array>
#include <cstdint>
#include <forward_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-parser/tape.hpp"
#include "varno-text/toml_version.hpp"
#include "varno-toml-text/decoded_text.hpp"
#include "varno-toml-text/toml_text_error.hpp"

namespace varno::ast {

class DecodedTextPool {
 public:
  // A byte range of `text`, or the error marker.
  struct Range {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
  };
  static constexpr Range kErrorMarker{0xFFFFFFFFu, 0xFFFFFFFFu};

  struct Error {
    std::uint32_t position = 0;  // into escaped_entries
    toml_text::TomlTextError kind{};
  };

  // Decodes every EscapedToken entry of `tape` under `version`.
  static DecodedTextPool build(const SyntaxTape& tape, text::TomlVersion version);
  // The same, given the tape's escaped strings (the entries flagged so, in
  // tape order), as the parser noted them, rather than looking for them.
  static DecodedTextPool build(const SyntaxTape& tape, std::span<const std::uint32_t> escaped,
                               text::TomlVersion version);

  // The decoded text of the token at `index` of the tape the pool was built
  // from: a view of the pool or of the source, or the token's text error.
  toml_text::DecodedText token_text(const SyntaxTape& tape, std::uint32_t index) const;

  text::TomlVersion version() const { return version_; }
  const std::string& text() const { return text_; }
  const std::vector<std::uint32_t>& escaped_entries() const { return escaped_entries_; }
  const std::vector<Range>& ranges() const { return ranges_; }
  const std::vector<Error>& errors() const { return errors_; }

 private:
  std::string text_;                          // the decoded values one after another
  std::vector<std::uint32_t> escaped_entries_;  // tape indexes of the EscapedToken entries, ascending
  std::vector<Range> ranges_;                 // per escaped entry: its value in text_, or kErrorMarker
  std::vector<Error> errors_;                 // per failed escaped entry, ascending by position
  text::TomlVersion version_ = text::kDefaultTomlVersion;
};

// The bytes a bare key may hold under every version without a check: ASCII
// letters, digits, "-" and "_".
inline constexpr std::array<bool, 256> kPlainBareKeyBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    bytes[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  }
  return bytes;
}();

// Whether `text`, the text of the token at `index`, is a bare key of those
// bytes only: such a key is its own text under every version, so a reader may
// take it without decoding. Any other key (quoted, with other characters)
// answers false and takes the decoding road, which gives the same text or the
// key's error.
inline bool is_plain_bare_key(const SyntaxTape& tape, std::uint32_t index, std::string_view text) {
  if (tape.kind(index) != SyntaxKind::BARE_KEY || text.empty()) return false;
  // One table read per byte and no branch: keys are short.
  bool plain = true;
  for (const char ch : text) plain &= kPlainBareKeyBytes[static_cast<unsigned char>(ch)];
  return plain;
}

// The decoded text of a string or key token by its kind. Any other kind is an
// internal failure.
toml_text::DecodedText decode_token_text(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version);

// The token carrying a key or string node's text: the earliest token in its
// subtree whose kind matches the node's (a token answers itself). A node
// without one is the internal failure "TOML text node must contain its token".
std::uint32_t text_node_token(const SyntaxTape& tape, std::uint32_t index);

// decode_token_text of the node's own token.
toml_text::DecodedText text_node_text(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version);

// The node's decoded text as an owned text; the raw source text of the node
// when it does not decode.
std::string key_text_to_string(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version);
// The same text as a view: of the source where the key decodes to what is
// written, else of a text kept in `owned`.
std::string_view key_text_view(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version,
                               std::forward_list<std::string>& owned);

// The texts (key_text_to_string) of the keys of the node's first KEYS child;
// none when it has no KEYS child.
std::optional<std::vector<std::string>> collect_key_texts(const SyntaxTape& tape, std::uint32_t node,
                                                          text::TomlVersion version);

// The keys of `second` equal the first keys of `first`, pairwise by their texts
// decoded under v1.1.0; a key that does not decode equals no key. The two may
// be of different tapes.
bool keys_text_prefix_eq(const Keys& first, const Keys& second);
// keys_text_prefix_eq, and both have equally many keys.
bool keys_text_eq(const Keys& first, const Keys& second);

}  // namespace varno::ast
