/*
 * Computes a keyed 64-bit SipHash with a choice of round counts, and one fixed form of it for
 * texts, by mixing the input into a four-word state as little-endian words and folding that state
 * at the end.
 */
#include "binding/text_hash.hpp"

#include <bit>
#include <string>

namespace varno::binding {
namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
};

std::uint64_t load_le(const unsigned char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  // The byte is widened before the shift, which reaches 56 bits; building the word this way gives
  // the same result on any machine's byte order.
  for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
  return word;
}

}  // namespace

std::uint64_t siphash(int compression_rounds, int finalization_rounds, std::uint64_t key0,
                      std::uint64_t key1, std::string_view bytes) {
  SipState state{key0 ^ 0x736f6d6570736575ull, key1 ^ 0x646f72616e646f6dull,
                 key0 ^ 0x6c7967656e657261ull, key1 ^ 0x7465646279746573ull};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 8 * 8;
  const auto absorb = [&](std::uint64_t word) {
    state.v3 ^= word;
    for (int i = 0; i < compression_rounds; ++i) state.round();
    state.v0 ^= word;
  };
  for (std::size_t i = 0; i < whole; i += 8) absorb(load_le(data + i, 8));
  // Runs even when no bytes are left over. At most seven are, so the top byte is free for the
  // length, of which only the low eight bits survive: 11 bytes make one whole word, then three
  // bytes with 11 on top.
  absorb(load_le(data + whole, bytes.size() - whole) | (std::uint64_t{bytes.size()} << 56));
  state.v2 ^= 0xff;
  for (int i = 0; i < finalization_rounds; ++i) state.round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::uint64_t text_hash(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 1);
  bytes.append(text);
  bytes.push_back('\xff');
  return siphash(1, 3, 0, 0, bytes);
}

}  // namespace varno::binding
