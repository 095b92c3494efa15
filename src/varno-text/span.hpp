#pragma once
// A byte range into a UTF-8 text. Every position inside the library is a byte
// offset; lines and columns are computed only when results leave it.

#include <cstdint>
#include <ostream>

namespace varno::text {

struct Span {
  std::uint32_t start = 0;  // offset of the first byte
  std::uint32_t end = 0;    // offset one past the last byte

  std::uint32_t length() const { return end - start; }
  bool empty() const { return start == end; }

  friend bool operator==(const Span&, const Span&) = default;
};

// Moves both ends by `offset`; passing the 32-bit range is an internal failure.
Span operator+(Span span, std::uint32_t offset);

// Debug form: Span { start: 3, end: 7 }
std::ostream& operator<<(std::ostream& out, const Span& span);

}  // namespace varno::text
