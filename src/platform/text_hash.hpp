#pragma once
// A hash of a short text such as a key, read a word at a time: keys are
// short, and the general byte hash of the standard library costs more than
// the table probe it serves. The last bytes of a text not a whole word long
// are read as two overlapping pieces, so no byte loop is needed; the length
// goes in too.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/mix_hash.hpp"

namespace varno::platform {

inline std::uint64_t text_hash(std::string_view text) {
  const auto load = [](const char* at, std::size_t count) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, count);
    return word;
  };
  const char* at = text.data();
  std::size_t left = text.size();
  std::uint64_t hash = fold_hash(0, left);
  for (; left >= 8; at += 8, left -= 8) hash = fold_hash(hash, load(at, 8));
  if (left >= 4) {
    hash = fold_hash(hash, load(at, 4) | (load(at + left - 4, 4) << 32));
  } else if (left > 0) {
    const auto byte = [&](std::size_t position) { return std::uint64_t{static_cast<unsigned char>(at[position])}; };
    hash = fold_hash(hash, byte(0) | (byte(left / 2) << 8) | (byte(left - 1) << 16));
  }
  return mix_hash(hash);
}

}  // namespace varno::platform
