// Arbitrary bytes through lex + parse: the tape must keep its invariants, its
// tokens must reproduce the input byte for byte, and nothing may crash. The
// error spans also go through the line/column conversion in every encoding.
//
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVARNO_FUZZ=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-fuzz --target parse_fuzz
//   build-fuzz/fuzz/parse_fuzz -dict=fuzz/toml.dict -jobs=1 CORPUS_DIR tests/data/toml tests/data/parser

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tape_check.hpp"
#include "varno-parser/parsed.hpp"
#include "varno-text/line_index.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const varno::parser::Parsed parsed = varno::parser::parse(text);

  std::string reproduced;
  reproduced.reserve(size);
  for (std::uint32_t i = 0; i < parsed.tape.size(); ++i) {
    if (parsed.tape.entry(i).is_token()) parsed.tape.write_source_text(i, reproduced);
  }
  if (reproduced != text) {
    std::fprintf(stderr, "the tape does not reproduce the input\n");
    std::abort();
  }
  const auto problems = varno::parser::testing::check_tape(parsed, text);
  if (!problems.empty()) {
    for (const auto& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  for (const auto encoding : {varno::text::ColumnEncoding::Bytes, varno::text::ColumnEncoding::Utf16Units,
                              varno::text::ColumnEncoding::Characters,
                              varno::text::ColumnEncoding::GraphemeClusters}) {
    varno::text::LineColumnCursor cursor(parsed.tape.line_index(), encoding);
    for (const auto& error : parsed.errors) {
      const auto start = parsed.tape.line_index().line_column(cursor, error.span.start);
      const auto end = parsed.tape.line_index().line_column(cursor, error.span.end);
      if (end.line < start.line) std::abort();
      if (start != varno::text::line_column(parsed.tape.line_index(), encoding, error.span.start) &&
          encoding != varno::text::ColumnEncoding::GraphemeClusters) {
        std::abort();  // a carried cursor answers as a fresh one
      }
    }
  }
  return 0;
}
