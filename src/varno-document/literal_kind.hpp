#pragma once
// The spelling a literal was given, which never changes its value; the
// document tree and the plain document keep it for display and for the rules
// that care about the written form.

#include <cstdint>

namespace varno::document {

enum class IntegerKind : std::uint8_t {
  Binary = 0,       // 0b...
  Octal = 1,        // 0o...
  Decimal = 2,
  Hexadecimal = 3,  // 0x...
};

enum class StringKind : std::uint8_t {
  BasicString = 0,             // "..."
  LiteralString = 1,           // '...'
  MultiLineBasicString = 2,    // """..."""
  MultiLineLiteralString = 3,  // '''...'''
};

}  // namespace varno::document
