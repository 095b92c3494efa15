// Formatting throughput on generated documents, in MB/s of input: a mixed
// document of every construct at 1 MB and 10 MB (layout alone, and parse plus
// layout), the same under every alignment and a line width, and the shapes
// where a careless layout turns quadratic: one very long line, deep nesting,
// many nested arrays measured against the line width, and long directive
// comments. Time must grow linearly with the size.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target format_bench && build-bench/bench/format_bench

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "varno-formatter/format/format.hpp"
#include "varno-parser/parsed.hpp"

namespace {

using varno::config::FormatRules;

// Tables, arrays of tables, every value kind, arrays, inline tables, comments
// and directives, unevenly spaced, at least `size` bytes long.
std::string mixed_document(std::size_t size) {
  std::mt19937 random(7);
  std::string text = "#:varno toml-version='v1.0.0'\n#:schema ./schema.json\n\n";
  text.reserve(size + 4096);
  for (int table = 0; text.size() < size; ++table) {
    text += "#Section " + std::to_string(table) + " of the generated document.\n";
    text += table % 3 == 0 ? "[[service]]\n" : "[server.region-" + std::to_string(table) + "]\n";
    text += "name=\"node-" + std::to_string(random() % 100000) + ".example.org\"\n";
    text += "enabled = " + std::string(random() % 2 ? "true" : "false") + "   # toggled\n";
    text += "port   =   " + std::to_string(1024 + random() % 60000) + "\n";
    text += "started = 2024-0" + std::to_string(1 + random() % 9) + "-1" + std::to_string(random() % 10) +
            " 12:3" + std::to_string(random() % 10) + ":00Z\n";
    text += "path = 'C:\\data\\" + std::to_string(random() % 1000) + "'  # varno: lint.rules.key-empty='off'\n";
    text += "tags = [ \"alpha\",\"beta\", 'gamma-" + std::to_string(random() % 100) + "' ]\n";
    text += "limits = {cpu=" + std::to_string(random() % 64) + ", memory=\"" + std::to_string(random() % 512) +
            "Mi\", burst=false}\n";
    text += "matrix = [\n  [1, 2, 3],\n  [4, 5, 6], # second row\n]\n";
    text += "description = \"\"\"\nA longer text that spans\nmore than one line.\n\"\"\"\n";
    text += "owner . email = \"ops@example.org\"\n\n\n";
  }
  return text;
}

// Small tables of a string, numbers, a short array, an inline table and a
// comment: the document that the Node throughput script formats.
std::string tables_document(std::size_t size) {
  std::string text = "title = \"bench\"\n";
  text.reserve(size + 256);
  for (int i = 0; text.size() < size; ++i) {
    const std::string n = std::to_string(i);
    text += "\n[table" + n + "]\nname = \"item " + n + "\"\nvalue = " + n + "\nratio = " + n +
            ".5\ntags = [\"a\", \"b\", \"c\"]\npoint = { x = " + n + ", y = " + std::to_string(i + 1) +
            " }\n# comment " + n + "\n";
  }
  return text;
}

// One key-value whose array holds `size` bytes of numbers on one line.
std::string long_line_document(std::size_t size) {
  std::string text = "values = [";
  for (int i = 0; text.size() < size; ++i) text += std::to_string(i) + ", ";
  text += "0] # the end\n";
  return text;
}

// Arrays nested 128 deep (the parser's limit), repeated.
std::string deep_document(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    text += "deep-" + std::to_string(i) + " = " + std::string(128, '[') + "1, 2" + std::string(128, ']') + "\n";
  }
  return text;
}

// Many small arrays inside arrays, each measured against the line width by
// every array that holds it.
std::string nested_arrays_document(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    text += "grid-" + std::to_string(i) + " = [[[1, 2], [3, 4]], [[5, 6], [7, 8]], [[9, 10], [11, 12]], \"" +
            std::to_string(i) + "\"]\n";
  }
  return text;
}

// Directive comments whose contents hold further markers.
std::string directive_document(std::size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i) {
    text += "k" + std::to_string(i) + " = 1 # varno: lint.rules.key-empty = 'off' #:varno a=1 #:varno b=2\n";
  }
  return text;
}

FormatRules aligned_rules() {
  FormatRules rules;
  rules.key_value_equals_sign_alignment = true;
  rules.trailing_comment_alignment = true;
  rules.line_width = 80;
  return rules;
}

FormatRules line_width_rules() {
  FormatRules rules;
  rules.line_width = 40;
  return rules;
}

void run(benchmark::State& state, const std::string& text, const FormatRules& rules, bool with_parse) {
  const varno::parser::Parsed parsed = varno::parser::parse(text);
  if (!parsed.errors.empty()) {
    state.SkipWithError("the generated document does not parse");
    return;
  }
  std::size_t output = 0;
  for (auto _ : state) {
    if (with_parse) {
      const varno::parser::Parsed again = varno::parser::parse(text);
      output = varno::format::format_document(varno::ast::Root(again), rules, varno::text::TomlVersion::V1_0_0,
                                              again.has_crlf).size();
    } else {
      output = varno::format::format_document(varno::ast::Root(parsed), rules, varno::text::TomlVersion::V1_0_0,
                                              parsed.has_crlf).size();
    }
    benchmark::DoNotOptimize(output);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["output/input"] = static_cast<double>(output) / static_cast<double>(text.size());
}

void BM_FormatMixed(benchmark::State& state) {
  run(state, mixed_document(static_cast<std::size_t>(state.range(0))), FormatRules{}, false);
}
BENCHMARK(BM_FormatMixed)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_ParseAndFormatMixed(benchmark::State& state) {
  run(state, mixed_document(static_cast<std::size_t>(state.range(0))), FormatRules{}, true);
}
BENCHMARK(BM_ParseAndFormatMixed)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_FormatTables(benchmark::State& state) {
  run(state, tables_document(static_cast<std::size_t>(state.range(0))), FormatRules{}, false);
}
BENCHMARK(BM_FormatTables)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_ParseAndFormatTables(benchmark::State& state) {
  run(state, tables_document(static_cast<std::size_t>(state.range(0))), FormatRules{}, true);
}
BENCHMARK(BM_ParseAndFormatTables)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_FormatMixedAligned(benchmark::State& state) {
  run(state, mixed_document(static_cast<std::size_t>(state.range(0))), aligned_rules(), false);
}
BENCHMARK(BM_FormatMixedAligned)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_FormatLongLine(benchmark::State& state) {
  run(state, long_line_document(static_cast<std::size_t>(state.range(0))), aligned_rules(), false);
}
BENCHMARK(BM_FormatLongLine)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_FormatDeepNesting(benchmark::State& state) {
  run(state, deep_document(static_cast<std::size_t>(state.range(0))), line_width_rules(), false);
}
BENCHMARK(BM_FormatDeepNesting)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_FormatNestedArrays(benchmark::State& state) {
  run(state, nested_arrays_document(static_cast<std::size_t>(state.range(0))), line_width_rules(), false);
}
BENCHMARK(BM_FormatNestedArrays)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

void BM_FormatDirectives(benchmark::State& state) {
  run(state, directive_document(static_cast<std::size_t>(state.range(0))), FormatRules{}, false);
}
BENCHMARK(BM_FormatDirectives)->Arg(100 << 10)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
