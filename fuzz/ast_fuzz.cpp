// Arbitrary bytes through parse and every step of the syntax views: nothing may
// fail, and the pair steps must yield each item of a group once, in order.
//
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVARNO_FUZZ=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-fuzz --target ast_fuzz
//   build-fuzz/fuzz/ast_fuzz -dict=fuzz/toml.dict -jobs=1 CORPUS_DIR tests/data/toml tests/data/parser

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "view_walk.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto problems = varno::ast::testing::walk_views(text);
  if (!problems.empty()) {
    for (const auto& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
