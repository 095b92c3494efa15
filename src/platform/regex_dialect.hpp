#pragma once
// The rewrite of an ECMAScript pattern (Unicode mode) into PCRE2 syntax with
// the same meaning, for the constructs that the two read differently:
//
//   ECMAScript                 PCRE2
//   \uHHHH, \u{H...}           \x{H...} (a surrogate pair becomes its code point)
//   \v (vertical tab)          \x{0B}   (PCRE2: any vertical white space)
//   \s, \S                     the ECMAScript white space and line terminators
//                              (PCRE2 without Unicode classes: ASCII only); a \S
//                              inside a class stays PCRE2's
//   . (not a line terminator)  [^\n\r\x{2028}\x{2029}] (PCRE2: not \n only)
//   [ inside a class           \[ (PCRE2 would read "[:alpha:]" as a POSIX class)
//   \p{Letter}, \p{gc=Lu}, ... \p{L}, \p{Lu}, ... (PCRE2 knows the short names)
//
// Escapes of letters that ECMAScript does not define (\a, \e, \z, \A, \Z, \G,
// \K, \h, \R, \X, \N, \Q, \E, ...) are errors there, so they are rejected here
// rather than given PCRE2's meaning. Everything else passes unchanged.

#include <string>
#include <string_view>

#include "platform/expected.hpp"
#include "platform/regex.hpp"

namespace varno::platform {

Expected<std::string, RegexError> ecmascript_pattern_to_pcre2(std::string_view pattern);

}  // namespace varno::platform
