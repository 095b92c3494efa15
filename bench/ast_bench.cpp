// Throughput of the syntax views over a parsed document: building the decoded
// text pool, walking every body, group, key-value and array value through the
// child iterators while reading key texts through the pool, and the header
// index with every header's accessor path. Parsing is outside the timing; the
// sizes show that the walks stay linear.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target ast_bench && build-bench/bench/ast_bench

#include <benchmark/benchmark.h>

#include <string>

#include "varno-ast-syntax/child_iter.hpp"
#include "varno-ast-syntax/decoded_text_pool.hpp"
#include "varno-ast-syntax/header_index.hpp"
#include "varno-parser/parsed.hpp"

namespace {

using namespace varno;

// Arrays of tables with sub-tables, escaped strings, arrays and inline tables.
std::string document(std::size_t size) {
  std::string text = "# generated\ntitle = \"bench\"\n\n";
  for (int n = 0; text.size() < size; ++n) {
    const std::string id = std::to_string(n);
    text += "[[package]]\nname = \"crate-" + id + "\"\nversion = \"1." + id + ".0\"\n";
    text += "description = \"escaped\\tname\\n" + id + "\"\n";
    text += "dependencies = [\n  \"a-" + id + "\", # first\n  \"b\",\n]\n";
    text += "limits = { cpu = " + id + ", memory = \"64Mi\" }\n\n";
    text += "[package.metadata]\n'quoted key' = true\nsize.total = " + id + "\n\n";
  }
  return text;
}

std::size_t walk_key_values(const ast::SyntaxView& group, const ast::DecodedTextPool& pool) {
  std::size_t seen = 0;
  ast::ChildIter pairs(group);
  while (const auto pair = ast::next_key_value_with_comma(pairs)) {
    if (const auto keys = pair->key_value.keys()) {
      for (const parser::SyntaxElement key : keys->key_nodes()) {
        seen += pool.token_text(group.tape(), ast::text_node_token(group.tape(), key.index)).text().size();
      }
    }
    const auto value = pair->key_value.value();
    if (!value) continue;
    if (const auto* array = std::get_if<ast::Array>(&*value)) {
      std::vector<ast::CommentDirectiveText> directives;
      ast::ChildIter items(*array);
      while (ast::array_values_with_comments_next(items, directives)) ++seen;
    } else if (const auto* table = std::get_if<ast::InlineTable>(&*value)) {
      ast::ChildIter items = ast::inline_table_inner_comments(*table);
      while (ast::next_key_value_in_groups(items)) ++seen;
    }
  }
  return seen;
}

template <class Step>
std::size_t walk_body(ast::ChildIter iter, Step step, const ast::DecodedTextPool& pool) {
  std::size_t seen = 0;
  while (const auto group = step(iter)) {
    if (const auto* key_values = std::get_if<ast::KeyValueGroup>(&*group)) seen += walk_key_values(*key_values, pool);
  }
  return seen;
}

void BM_PoolAndWalk(benchmark::State& state) {
  const std::string text = document(static_cast<std::size_t>(state.range(0)));
  const parser::Parsed parsed = parser::parse(text);
  for (auto _ : state) {
    const ast::DecodedTextPool pool = ast::DecodedTextPool::build(parsed.tape, text::TomlVersion::V1_1_0);
    const ast::Root root(parsed);
    std::size_t seen = walk_body(ast::ChildIter(root), ast::next_body_group, pool);
    for (const ast::Table table : ast::ChildrenOf<ast::Table>(root)) {
      seen += walk_body(ast::ChildIter(table), ast::next_table_body_group, pool);
    }
    for (const ast::ArrayOfTable table : ast::ChildrenOf<ast::ArrayOfTable>(root)) {
      seen += walk_body(ast::ChildIter(table), ast::next_array_of_table_body_group, pool);
    }
    benchmark::DoNotOptimize(seen);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PoolAndWalk)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

// The index is built once per tape; each iteration parses afresh so that the
// build is measured, and the parse time is taken out.
void BM_HeaderIndexAndPaths(benchmark::State& state) {
  const std::string text = document(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    const parser::Parsed parsed = parser::parse(text);
    state.ResumeTiming();
    const ast::Root root(parsed);
    std::size_t steps = 0;
    for (const ast::Table table : ast::ChildrenOf<ast::Table>(root)) {
      steps += table.header_accessors(text::TomlVersion::V1_1_0)->size();
    }
    for (const ast::ArrayOfTable table : ast::ChildrenOf<ast::ArrayOfTable>(root)) {
      steps += table.header_accessors(text::TomlVersion::V1_1_0)->size();
    }
    benchmark::DoNotOptimize(steps);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HeaderIndexAndPaths)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
