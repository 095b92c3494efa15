/*
 * Reads accessor patterns from text, prints them, hashes their steps and scores them against
 * concrete paths. The parser makes one pass over the bytes, collecting a bare segment until a
 * delimiter flushes it, while quoted keys and brackets are consumed whole and add their step
 * directly. Scoring then compares the parsed steps with a path position by position.
 */
#include "varno-accessor/pattern_accessor.hpp"

#include <charconv>

#include "varno-toml-text/decode.hpp"
#include "varno-toml-text/quote.hpp"

namespace varno::accessor {
namespace {

// "[n]": decimal digits with an optional leading "+", within the index range.
std::optional<AccessorIndex> parse_index(std::string_view text) {
  // std::from_chars accepts no plus sign, so it is removed here; a second one fails the digit test
  // below.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  AccessorIndex index = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The digits may still exceed 32 bits: 4294967295 is read, 4294967296 is rejected.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return index;
}

// The end of a double-quoted key starting after its opening quote: the next
// quote that no backslash escapes.
std::size_t closing_double_quote(std::string_view pattern, std::size_t from) {
  for (std::size_t i = from; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      // Skips the escaped byte, so in \" the quote does not close the key, while in \\" the second
      // backslash is skipped and the quote does.
      ++i;
    } else if (pattern[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const PatternAccessor& accessor) {
  switch (accessor.kind()) {
    // A key whose text is * is no bare TOML key and prints quoted, which keeps it distinct from
    // the wildcard.
    case PatternAccessor::Kind::Key: return out << toml_text::to_key_text(accessor.key());
    case PatternAccessor::Kind::KeyWildcard: return out << '*';
    case PatternAccessor::Kind::IndexWildcard: return out << "[*]";
    case PatternAccessor::Kind::Index: break;
  }
  return out << '[' << accessor.index() << ']';
}

std::optional<std::vector<PatternAccessor>> parse_pattern_accessor(std::string_view pattern) {
  if (pattern.empty()) return std::nullopt;

  std::vector<PatternAccessor> steps;
  std::string segment;
  const auto flush = [&] {
    // The dot in a[0].b arrives with an empty segment, because the bracket has already flushed a;
    // adding a step here would put an empty key between 0 and b.
    if (segment.empty()) return;
    if (segment == "*") {
      steps.push_back(PatternAccessor::key_wildcard());
    } else {
      steps.emplace_back(std::move(segment));
    }
    // A moved-from string has an unspecified value, and the next segment must start empty.
    segment.clear();
  };

  // Delimiters are ASCII, so walking bytes walks characters: no byte of a
  // multi-byte character equals one.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A quote opens a quoted key only at the start of a segment; later in a segment it is an
    // ordinary character.
    if ((c == '"' || c == '\'') && segment.empty()) {
      if (i + 1 >= pattern.size()) return std::nullopt;
      const std::size_t close = c == '"' ? closing_double_quote(pattern, i + 1) : pattern.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      // The two decoders take different ranges: the basic string without its quotes, the literal
      // string with them.
      toml_text::DecodedText key =
          c == '"' ? toml_text::unescape_basic_string(pattern.substr(i + 1, close - i - 1), text::TomlVersion::V1_0_0,
                                                      false)
                   : toml_text::check_literal_string(pattern.substr(i, close - i + 1));
      if (key.has_error()) return std::nullopt;
      // Added without going through flush, so a quoted * stays a key.
      steps.emplace_back(std::move(key).to_string());
      i = close;
    } else if (c == '.') {
      flush();
    } else if (c == '[') {
      flush();
      const std::size_t close = pattern.find(']', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view inside = pattern.substr(i + 1, close - i - 1);
      if (inside == "*") {
        steps.push_back(PatternAccessor::index_wildcard());
      } else if (auto index = parse_index(inside)) {
        steps.emplace_back(*index);
      } else {
        return std::nullopt;
      }
      i = close;
    } else {
      segment += c;
    }
  }
  // The last bare segment has no delimiter after it to flush it.
  flush();
  return steps;
}

std::optional<std::size_t> pattern_match_score(std::span<const PatternAccessor> pattern,
                                               std::span<const Accessor> path) {
  if (pattern.size() != path.size()) return std::nullopt;
  // For the path items[3].name the pattern items[*].name scores 2 and items[3].name scores 3. A
  // score of 0 is still a match, as for * against one key, so callers must test for a value and
  // not for a non-zero number.
  std::size_t exact = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto& step = pattern[i];
    switch (step.kind()) {
      case PatternAccessor::Kind::Key:
        if (!path[i].is_key() || path[i].key() != step.key()) return std::nullopt;
        ++exact;
        break;
      case PatternAccessor::Kind::Index:
        if (!path[i].is_index() || path[i].index() != step.index()) return std::nullopt;
        ++exact;
        break;
      case PatternAccessor::Kind::KeyWildcard:
        if (!path[i].is_key()) return std::nullopt;
        break;
      case PatternAccessor::Kind::IndexWildcard:
        if (!path[i].is_index()) return std::nullopt;
        break;
    }
  }
  return exact;
}

}  // namespace varno::accessor

std::size_t std::hash<varno::accessor::PatternAccessor>::operator()(
    const varno::accessor::PatternAccessor& accessor) const noexcept {
  // The two wildcards have equal, empty payloads and differ only in the kind number.
  return varno::accessor::detail::hash_step(static_cast<std::uint8_t>(accessor.kind()), accessor.key(),
                                            accessor.index());
}
