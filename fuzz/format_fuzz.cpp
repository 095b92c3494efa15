// Every input that parses without errors, under rules drawn from the input's
// hash and under TOML v1.0.0 or v1.1.0: the formatted text parses without
// errors, holds the same data and comments, and formats to itself. Nothing may
// crash.
//
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVARNO_FUZZ=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-fuzz --target format_fuzz
//   build-fuzz/fuzz/format_fuzz -dict=fuzz/toml.dict CORPUS_DIR tests/data/format tests/data/toml/valid

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "format_check.hpp"
#include "varno-parser/parsed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!varno::parser::parse(text).errors.empty()) return 0;

  const std::uint64_t seed = std::hash<std::string_view>{}(text);
  const varno::text::TomlVersion version =
      seed & 1 ? varno::text::TomlVersion::V1_1_0 : varno::text::TomlVersion::V1_0_0;
  const varno::config::FormatRules rules = varno::format::testing::rules_from_seed(seed >> 1);
  const varno::format::testing::FormatCheck check = varno::format::testing::check_formatting(text, rules, version);
  if (!check.problems.empty()) {
    for (const auto& problem : check.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::fprintf(stderr, "formatted:\n%s\n", check.formatted.c_str());
    std::abort();
  }
  return 0;
}
