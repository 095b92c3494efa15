// Reads texts from standard input, each as a 4-byte little-endian length and
// its bytes, and writes one line per text: "ok " and the parsed value as
// compact JSON, or "error " and the parse message. The agreement script
// compares these lines with JavaScript's JSON.parse.

#include <cstdint>
#include <iostream>
#include <string>

#include "varno-json/json_parser.hpp"
#include "varno-json/json_value_conversion.hpp"

int main() {
  std::ios::sync_with_stdio(false);
  while (true) {
    unsigned char length_bytes[4];
    if (!std::cin.read(reinterpret_cast<char*>(length_bytes), 4)) break;
    const std::uint32_t length = length_bytes[0] | (length_bytes[1] << 8) | (length_bytes[2] << 16) |
                                 (static_cast<std::uint32_t>(length_bytes[3]) << 24);
    std::string text(length, '\0');
    if (!std::cin.read(text.data(), length)) return 1;
    auto parsed = varno::json::parse_json(text);
    if (parsed) {
      std::cout << "ok " << varno::platform::json_text(varno::json::json_value_from_node(parsed->root.ref())) << '\n';
    } else {
      std::cout << "error " << parsed.error().message() << '\n';
    }
  }
  return 0;
}
