#pragma once
// Comparing texts as version numbers and version requirements read: digit runs
// compare by value (1.9 before 1.10), comparison operators rank before
// everything, "-" and "_" separators next, and the other text compares by
// bytes. The table-key and array-value orderings use it for "version-sort".
//
// Texts are cut into tokens lazily while two of them are compared, so a
// comparison allocates nothing and stops at the first difference.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varno::version_sort {

enum class VersionTokenKind : std::uint8_t {
  Separator,  // one "-" or "_"; the two are the same separator
  Operator,   // a comparison operator such as ">=" or "~"
  Text,       // a run of anything else
  Number,     // a run of ASCII digits whose value fits 32 bits
};

struct VersionToken {
  VersionTokenKind kind = VersionTokenKind::Text;
  std::string_view text;  // the token's bytes; a number's digits as written
  std::uint32_t value = 0;          // a number's value
  std::uint32_t leading_zeros = 0;  // a number's "0" digits before the first other digit
};

// The text and where its next token starts. Once it has answered with no token
// it is exhausted.
struct VersionTokenCursor {
  std::string_view text;
  std::size_t position = 0;
  bool exhausted = false;
};

// The end of the operator that starts at `position`, longest first; none when
// no operator starts there.
std::optional<std::size_t> match_version_operator(std::string_view text, std::size_t position);

// The next token, or none at the end of the text or at a digit run whose value
// exceeds 4294967295: the tokens of a text end there.
std::optional<VersionToken> next_version_token(VersionTokenCursor& cursor);

// Less when `a` goes before `b`. Equal texts, and texts that differ only where
// the order does not look (a "-" against a "_", a run cut off as too large),
// are equal; leading zeros decide only between otherwise equal texts.
std::strong_ordering compare_version_strings(std::string_view a, std::string_view b);

}  // namespace varno::version_sort
