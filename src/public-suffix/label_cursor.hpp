#pragma once
// The walk over a host name from its right end, one label at a time. Every node of the
// matcher takes its label with `next_label`; nothing is copied.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace varno::public_suffix {

// The part of the name the lookup still has to read: a fixed pointer to the name's
// first byte and how many bytes remain left of the labels matched so far.
struct NameBytes {
  const char* start = nullptr;
  std::uint32_t length = 0;
};

struct LabelCursor {
  NameBytes rest;
  bool exhausted = false;  // set once the leftmost label has been taken
};

// One label of the name: never holds ".", may be empty.
struct Label {
  const char* bytes = nullptr;
  std::uint32_t length = 0;

  // `count` (at most 8) bytes from `offset` on, packed as `pack` packs a text.
  std::uint64_t word(std::uint32_t offset, std::uint32_t count) const {
    std::uint64_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
  }

  // True when the label holds `text` (without its terminating NUL) from `offset` on;
  // the caller has checked that the label is long enough.
  template <std::size_t N>
  bool has_at(std::uint32_t offset, const char (&text)[N]) const {
    return std::memcmp(bytes + offset, text, N - 1) == 0;
  }
};

// The bytes of `text` (at most 8, without its terminating NUL) as one number, first
// byte highest: equal texts of one length, and only they, give equal numbers.
template <std::size_t N>
consteval std::uint64_t pack(const char (&text)[N]) {
  static_assert(N - 1 <= 8, "a word holds at most 8 bytes");
  std::uint64_t value = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) value = value << 8 | static_cast<unsigned char>(text[i]);
  return value;
}

// Takes the rightmost label of `rest`: the bytes after its last ".", and `rest` then
// ends before that dot; or, when `rest` holds no dot, all of it, and the cursor is
// exhausted. The caller checks `exhausted` first.
inline Label next_label(LabelCursor& cursor) {
  const char* start = cursor.rest.start;
  const std::uint32_t end = cursor.rest.length;
  for (std::uint32_t dot = end; dot > 0; --dot) {
    if (start[dot - 1] == '.') {
      cursor.rest.length = dot - 1;
      return {start + dot, end - dot};
    }
  }
  cursor.exhausted = true;
  return {start, end};
}

}  // namespace varno::public_suffix
