// Lex + parse throughput on generated documents: a mixed document of every
// construct, a lockfile-shaped one (the usual large TOML file in the wild),
// and how time grows from 100 KB to 10 MB. Each run also reports the tape's
// memory (entries, token index, line starts) as a multiple of the input size.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target parse_bench && build-bench/bench/parse_bench

#include <benchmark/benchmark.h>

#include "generated_documents.hpp"

#include <random>
#include <string>

#include "varno-lexer/lexer.hpp"
#include "varno-parser/parsed.hpp"

namespace {

using varno::bench::lockfile_document;

// A document of tables, arrays of tables, key/values of every value kind,
// arrays, inline tables and comments, at least `size` bytes long.
std::string mixed_document(std::size_t size) {
  std::mt19937 random(7);
  std::string text;
  text.reserve(size + 4096);
  for (int table = 0; text.size() < size; ++table) {
    text += "# Section " + std::to_string(table) + " of the generated document.\n";
    if (table % 3 == 0) {
      text += "[[service]]\n";
    } else {
      text += "[server.region-" + std::to_string(table) + "]\n";
    }
    text += "name = \"node-" + std::to_string(random() % 100000) + ".example.org\"\n";
    text += "enabled = " + std::string(random() % 2 ? "true" : "false") + "\n";
    text += "port = " + std::to_string(1024 + random() % 60000) + "\n";
    text += "weight = " + std::to_string(random() % 1000) + "." + std::to_string(random() % 100) + "\n";
    text += "started = 2024-0" + std::to_string(1 + random() % 9) + "-1" + std::to_string(random() % 10) +
            "T12:3" + std::to_string(random() % 10) + ":00Z\n";
    text += "path = 'C:\\data\\" + std::to_string(random() % 1000) + "'  # a literal string\n";
    text += "tags = [\"alpha\", \"beta\", \"gamma-" + std::to_string(random() % 100) + "\"]\n";
    text += "limits = { cpu = " + std::to_string(random() % 64) + ", memory = \"" +
            std::to_string(random() % 512) + "Mi\", burst = false }\n";
    text += "matrix = [\n  [1, 2, 3],\n  [4, 5, 6], # second row\n]\n";
    text += "message = \"line one\\nline two\\t\\\"quoted\\\"\"\n";
    text += "description = \"\"\"\nA longer text that spans\nmore than one line.\n\"\"\"\n";
    text += "owner.email = \"ops@example.org\"\n\n";
  }
  return text;
}

void report(benchmark::State& state, const std::string& text, const varno::parser::Parsed& parsed) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  const auto& tape = parsed.tape;
  const double tape_bytes =
      static_cast<double>(tape.entry_bytes() +
                          tape.line_index().line_starts().size() * sizeof(std::uint32_t));
  state.counters["tape_x_input"] = tape_bytes / static_cast<double>(text.size());
  state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
}

void parse_text(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    varno::parser::Parsed parsed = varno::parser::parse(text);
    benchmark::DoNotOptimize(parsed);
  }
  report(state, text, varno::parser::parse(text));
}

void BM_ParseMixed10MB(benchmark::State& state) {
  static const std::string text = mixed_document(10'000'000);
  parse_text(state, text);
}

void BM_ParseLockfile1MB(benchmark::State& state) {
  static const std::string text = lockfile_document(1'000'000);
  parse_text(state, text);
}

void BM_LexMixed10MB(benchmark::State& state) {
  static const std::string text = mixed_document(10'000'000);
  for (auto _ : state) {
    varno::lexer::Lexed lexed = varno::lexer::lex(text);
    benchmark::DoNotOptimize(lexed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Growth with size: the complexity fit should come out as O(N).
void BM_ParseGrowth(benchmark::State& state) {
  const std::string text = mixed_document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    varno::parser::Parsed parsed = varno::parser::parse(text);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ParseMixed10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLockfile1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexMixed10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseGrowth)
    ->RangeMultiplier(10)
    ->Range(100'000, 10'000'000)
    ->Arg(300'000)
    ->Arg(3'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
