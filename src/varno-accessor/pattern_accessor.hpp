#pragma once
// Accessor patterns: the text form in which the configuration names places of a
// document ("tool.*", "items[*].name", "items[1].name"). The sub-schema roots
// and the override targets of schema entries are read with this parser.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "varno-accessor/accessor.hpp"

namespace varno::accessor {

class PatternAccessor {
 public:
  enum class Kind : std::uint8_t {
    Key,            // matches that key
    KeyWildcard,    // a segment that is exactly "*": matches any key
    IndexWildcard,  // "[*]": matches any array position
    Index,          // "[n]": matches that position
  };

  explicit PatternAccessor(std::string key) : kind_(Kind::Key), key_(std::move(key)) {}
  explicit PatternAccessor(AccessorIndex index) : kind_(Kind::Index), index_(index) {}
  static PatternAccessor key_wildcard() { return PatternAccessor(Kind::KeyWildcard); }
  static PatternAccessor index_wildcard() { return PatternAccessor(Kind::IndexWildcard); }

  Kind kind() const { return kind_; }
  const std::string& key() const { return key_; }  // empty unless a key
  AccessorIndex index() const { return index_; }   // 0 unless an index

  friend bool operator==(const PatternAccessor&, const PatternAccessor&) = default;

 private:
  explicit PatternAccessor(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::string key_;
  AccessorIndex index_ = 0;
};

// Debug form, in the pattern syntax: tool, *, [*], [3] (keys as TOML key texts).
std::ostream& operator<<(std::ostream& out, const PatternAccessor& accessor);

// The steps of a pattern text, or nothing when the text is empty or no valid
// pattern. Segments are split at "." and "[...]"; a segment may be quoted as a
// TOML basic or literal string (then "." and "*" inside it are ordinary), and
// empty segments add nothing, so "." alone is the empty path.
std::optional<std::vector<PatternAccessor>> parse_pattern_accessor(std::string_view pattern);

// How well a pattern fits a path: none unless it has as many steps and each
// step fits (a key the same key, an index the same index, "*" any key, "[*]"
// any index); otherwise the number of steps that fit exactly. Where several
// patterns fit, the one with the most exact steps is meant, the first on a tie.
std::optional<std::size_t> pattern_match_score(std::span<const PatternAccessor> pattern,
                                               std::span<const Accessor> path);

}  // namespace varno::accessor

template <>
struct std::hash<varno::accessor::PatternAccessor> {
  std::size_t operator()(const varno::accessor::PatternAccessor& accessor) const noexcept;
};
