#pragma once
// Generated documents shared by the benchmarks.

#include <random>
#include <string>

namespace varno::bench {

// A lockfile: one array-of-tables element per package with name, version,
// source, checksum and a list of dependencies.
inline std::string lockfile_document(std::size_t size) {
  std::mt19937 random(11);
  std::string text = "# This file is generated. It is not intended for manual editing.\nversion = 3\n\n";
  const auto hex = [&](int digits) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i) out += kDigits[random() % 16];
    return out;
  };
  for (int package = 0; text.size() < size; ++package) {
    text += "[[package]]\n";
    text += "name = \"crate-" + std::to_string(package) + "\"\n";
    text += "version = \"" + std::to_string(random() % 5) + "." + std::to_string(random() % 30) + "." +
            std::to_string(random() % 20) + "\"\n";
    text += "source = \"registry+https://github.com/rust-lang/crates.io-index\"\n";
    text += "checksum = \"" + hex(64) + "\"\n";
    const int dependencies = static_cast<int>(random() % 6);
    if (dependencies > 0) {
      text += "dependencies = [\n";
      for (int d = 0; d < dependencies; ++d) {
        text += " \"crate-" + std::to_string(random() % (package + 1)) + "\",\n";
      }
      text += "]\n";
    }
    text += "\n";
  }
  return text;
}

}  // namespace varno::bench
