// Arbitrary bytes parsed and linted under each TOML version and each
// configured level: nothing may fail, and every finding lies inside the text.
//
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVARNO_FUZZ=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-fuzz --target lint_fuzz
//   build-fuzz/fuzz/lint_fuzz -dict=fuzz/toml.dict -jobs=1 CORPUS_DIR tests/data/toml tests/data/parser

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint/root.hpp"
#include "varno-parser/parsed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varno;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const parser::Parsed parsed = parser::parse(text);
  const config::SeverityLevel levels[] = {config::SeverityLevel::Off, config::SeverityLevel::Error};
  for (const text::TomlVersion version : {text::TomlVersion::V1_0_0, text::TomlVersion::V1_1_0}) {
    for (const config::SeverityLevel level : levels) {
      std::vector<document::Diagnostic> diagnostics;
      linter::LintContext context{version, config::LintRules{level, level, level}, text, diagnostics};
      linter::lint_root(ast::Root(parsed), context);
      for (const auto& diagnostic : diagnostics) {
        if (diagnostic.range.start > diagnostic.range.end || diagnostic.range.end > size) {
          std::fprintf(stderr, "%s outside the text\n", diagnostic.code.c_str());
          std::abort();
        }
      }
    }
  }
  return 0;
}
