#pragma once
// Texts of 64-bit floats for the places that show one. Every layout starts from
// the shortest decimal digits that read back to the same float (never from the
// exact binary value: 1e23 is "1" and 23 zeros, not 99999999999999991611392).
//
//   value      document_float_text   float_description_text   json_float_text
//   1.0        1                      1.0                      1.0
//   0.1        0.1                    0.1                      0.1
//   1e-7       0.0000001              0.0000001                1e-7
//   1e17       100000000000000000     100000000000000000.0     1e17
//   -0.0       -0                     -0.0                     -0.0
//   inf, NaN   inf, -inf, NaN         inf, -inf, NaN           inf, -inf, NaN

#include <string>

namespace varno::platform {

// The display of a document value in messages: positional, never an exponent,
// no ".0" on an integral value.
std::string document_float_text(double value);

// The description of a TOML value in configuration reader messages, and the
// display of a JSON value: positional, never an exponent, ".0" appended when
// the text has no decimal point.
std::string float_description_text(double value);

// JSON text and the description of a JSON value in reader messages: positional
// while the decimal point lies within the first 16 digits (integral values get
// ".0"), "0.000ddd" down to four leading zeros, otherwise "d.ddde-7" form.
// JSON text itself cannot hold the non-finite values; the writer handles them.
std::string json_float_text(double value);

}  // namespace varno::platform
