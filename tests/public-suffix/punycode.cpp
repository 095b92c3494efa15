/*
 * Turns UTF-8 text into code points, and code points into Punycode. The encoder copies the ASCII
 * code points first, then handles the others in ascending order of value, writing the distance to
 * each insertion as a variable-length base-36 number. The thresholds for those digits follow a
 * bias that adapt recomputes after each insertion, so the digits depend on everything written
 * before them.
 */
#include "punycode.hpp"

#include <algorithm>
#include <cstdint>

namespace varno::public_suffix::testing {
namespace {

// The parameters of RFC 3492, section 5.
constexpr std::uint32_t base = 36;
constexpr std::uint32_t tmin = 1;
constexpr std::uint32_t tmax = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initial_bias = 72;
constexpr char32_t initial_n = 0x80;

std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  delta = first ? delta / damp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  while (delta > ((base - tmin) * tmax) / 2) {
    delta /= base - tmin;
    k += base;
  }
  return k + (base - tmin + 1) * delta / (delta + skew);
}

char digit(std::uint32_t value) {
  return static_cast<char>(value < 26 ? 'a' + value : '0' + (value - 26));
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t point = size == 1 ? lead : lead & (0x3F >> (size - 1));
    for (std::size_t k = 1; k < size && i + k < text.size(); ++k) {
      point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(point);
    i += size;
  }
  return out;
}

std::string punycode_encode(std::u32string_view code_points) {
  std::string out;
  for (const char32_t point : code_points) {
    if (point < 0x80) out.push_back(static_cast<char>(point));
  }
  const auto basic = static_cast<std::uint32_t>(out.size());
  // Without ASCII code points there is no delimiter, so "ελ" gives plain "qxam".
  if (basic > 0) out.push_back('-');
  std::uint32_t handled = basic;
  std::uint32_t delta = 0;
  std::uint32_t bias = initial_bias;
  char32_t n = initial_n;
  while (handled < code_points.size()) {
    char32_t next = U'\U0010FFFF';
    for (const char32_t point : code_points) {
      if (point >= n) next = std::min(next, point);
    }
    // For "bücher", next is 0xFC and handled is 5, so delta grows by 124 * 6 = 744. The b before
    // the ü makes it 745, which the digit loop writes as "kva".
    delta += (next - n) * (handled + 1);
    n = next;
    for (const char32_t point : code_points) {
      if (point < n) ++delta;
      if (point != n) continue;
      std::uint32_t q = delta;
      for (std::uint32_t k = base;; k += base) {
        const std::uint32_t t = k <= bias ? tmin : k >= bias + tmax ? tmax : k - bias;
        if (q < t) break;
        out.push_back(digit(t + (q - t) % (base - t)));
        q = (q - t) / (base - t);
      }
      out.push_back(digit(q));
      bias = adapt(delta, handled + 1, handled == basic);
      delta = 0;
      ++handled;
    }
    ++delta;
    ++n;
  }
  return out;
}

}  // namespace varno::public_suffix::testing
