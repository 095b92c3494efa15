/*
 * Checks the keyed hash against known vectors, then pins how the text hash uses it: one
 * compression round, three finalization rounds, a zero key and a 0xff byte after the text.
 */
#include "binding/text_hash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::binding {
namespace {

// The reference vectors of SipHash-2-4: key 00 01 ... 0f, message 00 01 ...
// (n - 1) bytes long.
TEST(TextHash, SipHashReferenceVectors) {
  // The key bytes 00 to 0f form two little-endian words, so byte 00 is the lowest of key0.
  const std::uint64_t key0 = 0x0706050403020100ull;
  const std::uint64_t key1 = 0x0f0e0d0c0b0a0908ull;
  // Lengths 0 to 3 leave only a partial block; 15 is one full 8-byte block plus the longest tail,
  // 7 bytes.
  const std::pair<std::size_t, std::uint64_t> vectors[] = {
      {0, 0x726fdb47dd0e0e31ull},
      {1, 0x74f839c593dc67fdull},
      {2, 0x0d6c8009d9a94f5aull},
      {3, 0x85676696d7fb7e2dull},
      {15, 0xa129ca6149be45e5ull},
  };
  for (const auto& [length, expected] : vectors) {
    std::string message;
    for (std::size_t i = 0; i < length; ++i) message.push_back(static_cast<char>(i));
    EXPECT_EQ(siphash(2, 4, key0, key1, message), expected) << length;
  }
}

TEST(TextHash, TerminatorSeparatesTexts) {
  EXPECT_EQ(text_hash("a = 1"), siphash(1, 3, 0, 0, std::string("a = 1\xff")));
  // Even the empty text hashes one byte, the terminator, so its hash differs from that of no
  // input.
  EXPECT_NE(text_hash(""), siphash(1, 3, 0, 0, ""));
  EXPECT_NE(text_hash("ab"), text_hash("a"));
}

}  // namespace
}  // namespace varno::binding
