#pragma once
// The answer of the public suffix lookup.

#include <cstdint>
#include <ostream>

namespace varno::public_suffix {

// The section of the Public Suffix List in which the deciding rule stands.
enum class SuffixSection : std::uint8_t {
  Icann = 0,
  Private = 1,
  Unlisted = 2,  // no rule matched: the implicit rule (the last label alone) decided
};

struct SuffixMatch {
  // Length in bytes of the public suffix, counted from the end of the name and
  // including the dots inside it. It begins with a dot only where a wildcard took an empty label.
  std::uint32_t length = 0;
  SuffixSection section = SuffixSection::Unlisted;

  friend bool operator==(const SuffixMatch&, const SuffixMatch&) = default;
};

// Debug form: SuffixMatch { length: 3, section: Icann }
std::ostream& operator<<(std::ostream& out, const SuffixMatch& match);

}  // namespace varno::public_suffix
