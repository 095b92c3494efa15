/*
 * Turns string and key tokens on a syntax tape into their decoded texts. The pool is built by
 * decoding the flagged escaped tokens one after another into a single string, with a range or an
 * error marker for each; lookups then find a token by binary search and return a view. Tokens
 * without the flag are checked in place instead. The key helpers bypass the pool: they find a
 * node's token, decode it under a given version, and fall back to raw source or to inequality when
 * decoding fails.
 */
#include "varno-ast-syntax/decoded_text_pool.hpp"

#include <algorithm>
#include <forward_list>

#include <fmt/format.h>

#include "platform/internal_error.hpp"
#include "varno-toml-text/decode.hpp"

namespace varno::ast {
namespace {

using parser::ElementFlag;
using toml_text::DecodedText;

// The position of `value` in the ascending list, found by halving.
template <class T, class Key>
std::optional<std::size_t> binary_search(const std::vector<T>& list, std::uint32_t value, Key key) {
  std::size_t base = 0;
  std::size_t size = list.size();
  if (size == 0) return std::nullopt;
  while (size > 1) {
    const std::size_t half = size / 2;
    // The answer, if there is one, stays within [base, base + size). Searching {3, 7, 9} for 7
    // first moves base to 1 and leaves size 2; then 9 is too large, so base stays at 1 and size
    // drops to 1.
    if (key(list[base + half]) <= value) base += half;
    size -= half;
  }
  if (key(list[base]) != value) return std::nullopt;
  return base;
}

std::string_view strip(std::string_view text, std::size_t each_end) {
  // Checked before the subtraction below, which is unsigned and would wrap around. A token of
  // exactly the two delimiters passes and gives an empty view.
  if (text.size() < 2 * each_end) platform::internal_failure("string token shorter than its delimiters");
  return text.substr(each_end, text.size() - 2 * each_end);
}

}  // namespace

DecodedText decode_token_text(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version) {
  const std::string_view text = tape.source_text(index);
  const SyntaxKind kind = tape.kind(index);
  switch (kind) {
    case SyntaxKind::BASIC_STRING:
      // Only this kind is stripped here; the other decoders receive the token with its delimiters.
      return toml_text::unescape_basic_string(strip(text, 1), version, false);
    case SyntaxKind::MULTI_LINE_BASIC_STRING:
      return toml_text::unescape_multi_line_basic_string(text, version);
    case SyntaxKind::LITERAL_STRING:
      return toml_text::check_literal_string(text);
    case SyntaxKind::MULTI_LINE_LITERAL_STRING:
      return toml_text::check_multi_line_literal_string(text);
    case SyntaxKind::BARE_KEY:
      return toml_text::check_bare_key(text, version);
    default:
      platform::internal_failure(fmt::format("internal error: entered unreachable code: {} does not contain TOML text",
                                             lexer::syntax_kind_name(kind)));
  }
}

DecodedTextPool DecodedTextPool::build(const SyntaxTape& tape, text::TomlVersion version) {
  // Tape order makes this list ascending, as the search in token_text requires.
  std::vector<std::uint32_t> escaped;
  const auto is_escaped = [](SyntaxKind, ElementFlag flag) { return flag == ElementFlag::EscapedToken; };
  for (std::uint32_t index = tape.next_where(0, is_escaped); index < tape.size();
       index = tape.next_where(index + 1, is_escaped)) {
    escaped.push_back(index);
  }
  return build(tape, escaped, version);
}

DecodedTextPool DecodedTextPool::build(const SyntaxTape& tape, std::span<const std::uint32_t> escaped,
                                       text::TomlVersion version) {
  DecodedTextPool pool;
  pool.version_ = version;
  // The order is kept as given: a position in this list is also the position in ranges_, and the
  // list must ascend for token_text to find its entries.
  pool.escaped_entries_.assign(escaped.begin(), escaped.end());
  std::size_t total = 0;
  for (const std::uint32_t index : escaped) {
    // The bounds test comes first so that entry() is not asked for an index beyond the tape.
    if (index >= tape.size() || tape.entry(index).flag != ElementFlag::EscapedToken) {
      platform::internal_failure("an escaped string noted by the parser is not one on its tape");
    }
    total += tape.end(index) - tape.start(index);
  }
  pool.text_.reserve(total);  // a decoded value is never longer than its token
  pool.ranges_.reserve(pool.escaped_entries_.size());

  for (std::uint32_t position = 0; position < pool.escaped_entries_.size(); ++position) {
    const std::uint32_t index = pool.escaped_entries_[position];
    const SyntaxKind kind = tape.kind(index);
    if (kind != SyntaxKind::BASIC_STRING && kind != SyntaxKind::MULTI_LINE_BASIC_STRING) {
      platform::internal_failure("internal error: entered unreachable code");
    }
    const DecodedText decoded = decode_token_text(tape, index, version);
    if (decoded.has_error()) {
      // A failed entry still takes a slot, which keeps ranges_ parallel to escaped_entries_. Its
      // position goes to errors_ in loop order, so that list is ascending and can be searched too.
      pool.ranges_.push_back(kErrorMarker);
      pool.errors_.push_back({position, decoded.error()});
    } else if (decoded.is_owned()) {
      // Ranges are offsets rather than pointers, so they stay valid when text_ is reallocated or
      // the pool is moved. If text_ holds 5 bytes and a 3-byte value is appended, the range is {5,
      // 8}.
      const auto start = static_cast<std::uint32_t>(pool.text_.size());
      pool.text_.append(decoded.text());
      pool.ranges_.push_back({start, static_cast<std::uint32_t>(pool.text_.size())});
    } else {
      platform::internal_failure(
          "internal error: entered unreachable code: source-backed string content must not enter the decoded text "
          "pool");
    }
  }
  pool.text_.shrink_to_fit();
  pool.errors_.shrink_to_fit();
  return pool;
}

DecodedText DecodedTextPool::token_text(const SyntaxTape& tape, std::uint32_t index) const {
  if (tape.entry(index).flag != ElementFlag::EscapedToken) {
    // A basic string without the flag holds no backslash: there is nothing to
    // unescape, only its characters to check.
    if (tape.kind(index) == SyntaxKind::BASIC_STRING) {
      return toml_text::check_string_chars(strip(tape.source_text(index), 1), false);
    }
    DecodedText decoded = decode_token_text(tape, index, version_);
    if (decoded.is_owned()) {
      platform::internal_failure(
          "internal error: entered unreachable code: escaped basic strings must use decoded text storage");
    }
    return decoded;
  }
  const auto position = binary_search(escaped_entries_, index, [](std::uint32_t entry) { return entry; });
  if (!position) platform::internal_failure("escaped basic string must be present in the decoded text storage");
  const Range range = ranges_[*position];
  // An empty decoded value has equal ends, such as {5, 5}, and is still a value; only the marker
  // pair means an error.
  if (range.start != kErrorMarker.start || range.end != kErrorMarker.end) {
    return DecodedText::view(std::string_view(text_).substr(range.start, range.end - range.start));
  }
  const auto error = binary_search(errors_, static_cast<std::uint32_t>(*position),
                                   [](const Error& entry) { return entry.position; });
  if (!error) platform::internal_failure("decoded text error must be present");
  return errors_[*error].kind;
}

std::uint32_t text_node_token(const SyntaxTape& tape, std::uint32_t index) {
  const TapeEntry& node = tape.entry(index);
  if (node.is_token()) return index;
  // The search covers nested entries as well as direct children, since a subtree is the contiguous
  // run up to subtree_end, exclusive.
  for (std::uint32_t i = index + 1; i < node.subtree_end; ++i) {
    const TapeEntry& entry = tape.entry(i);
    if (entry.is_token() && entry.kind == node.kind) return i;
  }
  platform::internal_failure("TOML text node must contain its token");
}

DecodedText text_node_text(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version) {
  return decode_token_text(tape, text_node_token(tape, index), version);
}

std::string_view key_text_view(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version,
                               std::forward_list<std::string>& owned) {
  const std::uint32_t token = text_node_token(tape, index);
  // Most keys are plain bare keys, valid under every version as written.
  if (const std::string_view text = tape.source_text(token); is_plain_bare_key(tape, token, text)) return text;
  DecodedText decoded = decode_token_text(tape, token, version);
  // The fallback is the text of the whole node, not just of its token.
  if (decoded.has_error()) return tape.source_text(index);
  if (!decoded.is_owned()) return decoded.text();
  // A forward_list never moves its elements, so views returned by earlier calls stay valid as more
  // texts are added. The view lasts only as long as `owned` does.
  return owned.emplace_front(std::move(decoded).to_string());
}

std::string key_text_to_string(const SyntaxTape& tape, std::uint32_t index, text::TomlVersion version) {
  std::forward_list<std::string> owned;
  const std::string_view text = key_text_view(tape, index, version, owned);
  // The list is filled only when decoding produced a new text, which can then be moved out;
  // otherwise the view is of the source and is copied.
  return owned.empty() ? std::string(text) : std::move(owned.front());
}

std::optional<std::vector<std::string>> collect_key_texts(const SyntaxTape& tape, std::uint32_t node,
                                                          text::TomlVersion version) {
  for (const std::uint32_t child : tape.children(node)) {
    const auto keys = cast<Keys>(tape, child);
    if (!keys) continue;
    std::vector<std::string> texts;
    for (const SyntaxElement key : keys->key_nodes()) texts.push_back(key_text_to_string(tape, key.index, version));
    // Returning here ignores later KEYS children. A KEYS child without keys gives an empty list,
    // distinct from nullopt.
    return texts;
  }
  return std::nullopt;
}

bool keys_text_prefix_eq(const Keys& first, const Keys& second) {
  const Keys::KeyNodes first_keys = first.key_nodes();
  const Keys::KeyNodes second_keys = second.key_nodes();
  auto a = first_keys.begin();
  auto b = second_keys.begin();
  for (;; ++a, ++b) {
    // The first list may be longer but not shorter: a.b against a is true, a against a.b is false,
    // and two empty lists match.
    if (a == first_keys.end()) return b == second_keys.end();
    if (b == second_keys.end()) return true;
    const DecodedText left = text_node_text(first.tape(), (*a).index, text::TomlVersion::V1_1_0);
    const DecodedText right = text_node_text(second.tape(), (*b).index, text::TomlVersion::V1_1_0);
    if (left.has_error() || right.has_error() || left.text() != right.text()) return false;
  }
}

bool keys_text_eq(const Keys& first, const Keys& second) {
  // Comparing counts first also avoids decoding keys when the lengths differ.
  return first.key_count() == second.key_count() && keys_text_prefix_eq(first, second);
}

}  // namespace varno::ast
