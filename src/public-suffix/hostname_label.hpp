#pragma once
// Checks a single dot-separated label of a host name for the "hostname" string
// format. It knows nothing of the Public Suffix List.

#include <cstdint>
#include <string_view>

namespace varno::public_suffix {

// The first test that a label fails, or `Valid`. The values are fixed.
enum class HostnameLabelError : std::uint8_t {
  EmptyLabel = 2,              // the label has no bytes
  InvalidCharacter = 6,        // an ASCII character other than a letter, digit or "-"
  InvalidLastCharacter = 9,    // the last character is ASCII but no letter or digit
  InvalidFirstCharacter = 10,  // the first character is ASCII but no letter or digit
  LabelTooLong = 11,           // more than 63 characters
  NumericLastLabel = 15,       // the rightmost label reads as a decimal number
  Valid = 255,
};

// Checks `label` (valid UTF-8 without "."); `is_last` is true for the rightmost label of
// the name. The tests run in the order of the codes' descriptions: empty, too long,
// numeric (rightmost label only), first character, last character, every character.
// Characters outside ASCII always pass. Reads the label in place; never fails.
HostnameLabelError check_hostname_label(std::string_view label, bool is_last);

}  // namespace varno::public_suffix
