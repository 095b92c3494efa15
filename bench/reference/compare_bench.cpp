// The main roads side by side with a reference parser, in one run: toml++
// parsing a document, our lex+parse, and the library lint and format operations
// (configuration, parse, rules, positions) on the same text. Documents: a
// real-world-shaped one and a lockfile at 1 MB, a generated one of every
// construct at 10 MB, and the real-world shape from 100 KB to 10 MB (time must
// grow linearly). Peak memory is measured in fresh processes by bench_tool
// (bench/node/compare.js shows it).
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target compare_bench && build-bench/bench/reference/compare_bench

#include <benchmark/benchmark.h>
#include <toml++/toml.h>

#include <map>
#include <string>
#include <utility>

#include "../generated_documents.hpp"
#include "varno-lib/format.hpp"
#include "varno-lib/lint.hpp"
#include "varno-parser/parsed.hpp"

namespace {

enum Shape { kRealWorld, kLockfile, kGenerated };

const std::string& document(Shape shape, std::size_t size) {
  static std::map<std::pair<Shape, std::size_t>, std::string> made;
  auto [place, fresh] = made.try_emplace({shape, size});
  if (fresh) {
    place->second = shape == kRealWorld  ? varno::bench::real_world_document(size)
                    : shape == kLockfile ? varno::bench::lockfile_document(size)
                                         : varno::bench::mixed_document(size);
  }
  return place->second;
}

// The configuration the module gives for `config: false`.
varno::config::ConfigSource defaults() { return varno::config::ConfigText{"[schema]\nenabled = false\n"}; }

template <class Call>
void run(benchmark::State& state, const std::string& text, Call&& call) {
  for (auto _ : state) call();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_TomlppParse(benchmark::State& state) {
  const std::string& text = document(Shape(state.range(0)), state.range(1));
  run(state, text, [&] {
    toml::table table = toml::parse(text);
    benchmark::DoNotOptimize(table);
  });
}

void BM_LexParse(benchmark::State& state) {
  const std::string& text = document(Shape(state.range(0)), state.range(1));
  run(state, text, [&] {
    varno::parser::Parsed parsed = varno::parser::parse(text);
    benchmark::DoNotOptimize(parsed.tape.size());
  });
}

void BM_Lint(benchmark::State& state) {
  const std::string& text = document(Shape(state.range(0)), state.range(1));
  run(state, text, [&] {
    auto result = varno::lib::lint_document(defaults(), text, "bench.toml");
    if (!result) state.SkipWithError("lint failed");
    benchmark::DoNotOptimize(result);
  });
}

void BM_Format(benchmark::State& state) {
  const std::string& text = document(Shape(state.range(0)), state.range(1));
  run(state, text, [&] {
    auto result = varno::lib::format_document(defaults(), text, "bench.toml");
    if (!result || !result->formatted) state.SkipWithError("format failed");
    benchmark::DoNotOptimize(result);
  });
}

// Shape, size: the three documents of the targets, then the growth series.
void documents(benchmark::internal::Benchmark* b) {
  b->Args({kRealWorld, 1'000'000})->Args({kLockfile, 1'000'000})->Args({kGenerated, 10'000'000});
  b->Args({kRealWorld, 100'000})->Args({kRealWorld, 10'000'000});
  b->ArgNames({"shape", "bytes"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TomlppParse)->Apply(documents);
BENCHMARK(BM_LexParse)->Apply(documents);
BENCHMARK(BM_Lint)->Apply(documents);
BENCHMARK(BM_Format)->Apply(documents);

}  // namespace

BENCHMARK_MAIN();
