#pragma once
// The values of integer and float literals, with the texts of the standard
// number parsers for the ones that do not convert.

#include <cstdint>
#include <string_view>

#include "platform/expected.hpp"
#include "varno-document/document_tree_error.hpp"
#include "varno-document/literal_kind.hpp"

namespace varno::document_tree {

// Parses an int64 written in binary, octal, decimal or hexadecimal: an optional "+" or
// "-", then at least one digit of the radix (either case for 16). Telling the
// failures apart is why this is not std::from_chars: empty text, a character
// that is no digit, and a number too large or too small for 64 bits.
platform::Expected<std::int64_t, document::IntegerParseError> parse_int64(std::string_view text, unsigned radix);

// An INTEGER_BIN/OCT/HEX token without its two-character prefix, or an
// INTEGER_DEC token with its sign, underscores removed, read in the radix of
// `kind`. Hexadecimal, octal and binary literals are signed too, so
// 0x8000000000000000 and above are too large.
platform::Expected<std::int64_t, document::IntegerParseError> parse_integer_literal(std::string_view token_text,
                                                                                    document::IntegerKind kind);

// A FLOAT token: each "_" must stand between two digits, the integer part
// (before ".", else before the exponent) may not start with "0" unless it is
// "0" itself (after one sign), and the rest, underscores removed, is read with
// correct rounding; "inf" and "nan" take an optional sign. Magnitudes beyond
// the float range read as infinity, below it as zero.
platform::Expected<double, document::FloatParseError> parse_float_literal(std::string_view token_text);

}  // namespace varno::document_tree
