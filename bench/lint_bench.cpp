// Lint throughput: the syntax-level rules over a parsed document, on generated
// documents of every construct (some tables carrying "# varno:" directives), of
// the shape of a lockfile, and full of scattered dotted keys, from 100 KB to
// 10 MB (the time must grow linearly). Parsing is done once outside the timed
// loop.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target lint_bench && build-bench/bench/lint_bench

#include <benchmark/benchmark.h>

#include "generated_documents.hpp"
#include <fmt/format.h>

#include <string>
#include <vector>

#include "varno-ast-syntax/views.hpp"
#include "varno-linter/lint/root.hpp"
#include "varno-parser/parsed.hpp"

namespace {

using varno::bench::lockfile_document;
using varno::bench::mixed_document;

using varno::text::TomlVersion;

// Root key-values whose first keys repeat out of order: every one is a finding.
std::string scattered_document(std::size_t size) {
  std::string text;
  for (int key = 0; text.size() < size; ++key) text += fmt::format("k{}.x = 1\nshared.k{} = 2\n", key, key);
  return text;
}

void lint(benchmark::State& state, const std::string& text) {
  const varno::parser::Parsed parsed = varno::parser::parse(text);
  for (auto _ : state) {
    std::vector<varno::document::Diagnostic> diagnostics;
    varno::linter::LintContext context{TomlVersion::V1_0_0, std::nullopt, text, diagnostics};
    varno::linter::lint_root(varno::ast::Root(parsed), context);
    benchmark::DoNotOptimize(diagnostics.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_MixedLint(benchmark::State& state) { lint(state, mixed_document(static_cast<std::size_t>(state.range(0)))); }
BENCHMARK(BM_MixedLint)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

void BM_LockfileLint(benchmark::State& state) {
  lint(state, lockfile_document(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_LockfileLint)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

void BM_ScatteredLint(benchmark::State& state) {
  lint(state, scattered_document(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_ScatteredLint)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
