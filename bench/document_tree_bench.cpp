// Document-tree throughput: building the tree of a parsed document, and
// converting it to the plain document, on generated documents of every
// construct and of the shape of a lockfile, from 100 KB to 10 MB (the time
// must grow linearly). Parsing is done once outside the timed loop.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target document_tree_bench && build-bench/bench/document_tree_bench

#include <benchmark/benchmark.h>

#include "generated_documents.hpp"

#include <random>
#include <string>

#include "varno-document-tree-syntax/into_document_tree.hpp"
#include "varno-document/tree_to_document.hpp"
#include "varno-parser/parsed.hpp"

namespace {

using varno::bench::lockfile_document;

using varno::text::TomlVersion;

// Tables, arrays of tables, every value kind, dotted keys, arrays and inline
// tables, at least `size` bytes.
std::string mixed_document(std::size_t size) {
  std::mt19937 random(7);
  std::string text;
  text.reserve(size + 4096);
  for (int table = 0; text.size() < size; ++table) {
    text += "# Section " + std::to_string(table) + "\n";
    text += table % 3 == 0 ? "[[service]]\n" : "[server.region-" + std::to_string(table) + "]\n";
    text += "name = \"node-" + std::to_string(random() % 100000) + ".example.org\"\n";
    text += "enabled = true\n";
    text += "port = " + std::to_string(1024 + random() % 60000) + "\n";
    text += "weight = " + std::to_string(random() % 1000) + ".5\n";
    text += "started = 2024-05-1" + std::to_string(random() % 10) + "T12:30:00Z\n";
    text += "path = 'C:\\data\\" + std::to_string(random() % 1000) + "'\n";
    text += "tags = [\"alpha\", \"beta\", \"gamma-" + std::to_string(random() % 100) + "\"]\n";
    text += "limits = { cpu = " + std::to_string(random() % 64) + ", memory = \"512Mi\", burst = false }\n";
    text += "matrix = [[1, 2, 3], [4, 5, 6]]\n";
    text += "message = \"line one\\nline two\\t\\\"quoted\\\"\"\n";
    text += "owner.email = \"ops@example.org\"\n";
    text += "owner.team.name = \"infra\"\n\n";
  }
  return text;
}

void build_tree(benchmark::State& state, const std::string& text) {
  const varno::parser::Parsed parsed = varno::parser::parse(text);
  const auto pool = varno::ast::DecodedTextPool::build(parsed.tape, TomlVersion::V1_1_0);
  for (auto _ : state) {
    auto tree = varno::document_tree::into_document_tree(varno::ast::Root(parsed), TomlVersion::V1_1_0, pool);
    benchmark::DoNotOptimize(tree.root.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_MixedTree(benchmark::State& state) {
  build_tree(state, mixed_document(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_MixedTree)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

void BM_LockfileTree(benchmark::State& state) {
  build_tree(state, lockfile_document(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_LockfileTree)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

void BM_MixedPlainDocument(benchmark::State& state) {
  const std::string text = mixed_document(static_cast<std::size_t>(state.range(0)));
  const varno::parser::Parsed parsed = varno::parser::parse(text);
  const auto pool = varno::ast::DecodedTextPool::build(parsed.tape, TomlVersion::V1_1_0);
  const auto tree = varno::document_tree::into_document_tree(varno::ast::Root(parsed), TomlVersion::V1_1_0, pool);
  for (auto _ : state) {
    auto plain = varno::document::into_document_table(*tree.root, TomlVersion::V1_1_0);
    benchmark::DoNotOptimize(&plain);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MixedPlainDocument)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
