#pragma once
// The lexer's ten literal patterns, each asked whether it matches a whole text
// (DATE_PREFIX only a prefix). They are hand-written matchers of exactly these
// languages:
//
//   DATE_PREFIX       ^[0-9]{4}-[0-9]{2}-[0-9]{2}
//   LOCAL_DATE        ^[0-9]{4}-[0-9]{2}-[0-9]{2}$
//   LOCAL_DATE_TIME   ^<date>[Tt ][0-9]{2}:[0-9]{2}(?::[0-9]{2})?(?:[\.,][0-9]+)?$
//   OFFSET_DATE_TIME  ^<date>[Tt ]<time as above>(?:[Zz]|[+-][0-9]{2}:[0-9]{2})$
//   LOCAL_TIME        ^[0-9]{2}:[0-9]{2}(?::[0-9]{2})?(?:[\.,][0-9]+)?$
//   FLOAT             ^[0-9_]+(?:(?:\.[0-9_]+)?[eE][+-]?[0-9_]+|\.[0-9_]+)$
//   INTEGER_BIN       ^0b[01](?:_?[01])*$
//   INTEGER_OCT       ^0o[0-7](?:_?[0-7])*$
//   INTEGER_HEX       ^0x[0-9A-Fa-f](?:_?[0-9A-Fa-f])*$
//   INTEGER_DEC       ^(?:[1-9](?:_?[0-9])*|0)$
//
// Every atom is ASCII, so testing bytes is the same as testing characters.

#include <string_view>

namespace varno::lexer {

bool matches_date_prefix(std::string_view text);
bool matches_local_date(std::string_view text);
bool matches_local_date_time(std::string_view text);
bool matches_offset_date_time(std::string_view text);
bool matches_local_time(std::string_view text);
bool matches_float(std::string_view text);
bool matches_integer_bin(std::string_view text);
bool matches_integer_oct(std::string_view text);
bool matches_integer_hex(std::string_view text);
bool matches_integer_dec(std::string_view text);

}  // namespace varno::lexer
