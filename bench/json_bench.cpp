// JSON parse throughput on generated texts (package-lock-shaped records of
// strings, numbers, booleans, arrays and nested objects) at 1 MB and 10 MB,
// and how time grows from 100 KB to 10 MB.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target json_bench && build-bench/bench/json_bench

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "varno-json/json_parser.hpp"

namespace {

// Appends whole package members until the text reaches the size, then closes both open objects, so
// the result is complete JSON slightly longer than asked for.
std::string generated_json(std::size_t size) {
  std::mt19937 random(11);
  std::string text = "{\n  \"name\": \"generated\",\n  \"packages\": {\n";
  for (int entry = 0; text.size() < size; ++entry) {
    // The comma goes before every member except the first, because JSON allows none after the
    // last.
    if (entry > 0) text += ",\n";
    const std::string name = "node_modules/package-" + std::to_string(random() % 1000000);
    // The entry number keeps the keys unique even when the random part repeats.
    text += "    \"" + name + "-" + std::to_string(entry) + "\": {\n";
    text += "      \"version\": \"" + std::to_string(random() % 20) + "." + std::to_string(random() % 50) + "." +
            std::to_string(random() % 100) + "\",\n";
    text += "      \"resolved\": \"https://registry.example.org/" + name + ".tgz\",\n";
    text += "      \"integrity\": \"sha512-" + std::to_string(random()) + std::to_string(random()) +
            "Xq\\/9w==\",\n";
    text += "      \"dev\": " + std::string(random() % 2 ? "true" : "false") + ",\n";
    text += "      \"size\": " + std::to_string(random() % 100000) + ",\n";
    // Gives numbers with both a fraction and an exponent, such as 12.5e-2.
    text += "      \"score\": " + std::to_string(random() % 1000) + "." + std::to_string(random() % 1000) + "e-2,\n";
    text += "      \"engines\": {\"node\": \">=" + std::to_string(random() % 20) + "\", \"npm\": null},\n";
    text += "      \"keywords\": [\"alpha\", \"beta\", \"caf\\u00e9\", " + std::to_string(random() % 10) + "]\n";
    text += "    }";
  }
  text += "\n  }\n}\n";
  return text;
}

void parse_text(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto parsed = varno::json::parse_json(text);
    // A text that fails to parse is reported as an error, so a quick failure is not taken for a
    // good time.
    if (!parsed) state.SkipWithError("the generated text does not parse");
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Reports the real length, which is a little above the requested size.
  state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_JsonParse1MB(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static text is generated only on the first call.
  static const std::string text = generated_json(1'000'000);
  parse_text(state, text);
}

void BM_JsonParse10MB(benchmark::State& state) {
  static const std::string text = generated_json(10'000'000);
  parse_text(state, text);
}

// Time per byte must stay flat as the text grows.
void BM_JsonParseGrowth(benchmark::State& state) {
  // Not static, unlike the two above: the size changes with the argument, and a static text would
  // keep the first one.
  const std::string text = generated_json(static_cast<std::size_t>(state.range(0)));
  parse_text(state, text);
}

BENCHMARK(BM_JsonParse1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParse10MB)->Unit(benchmark::kMillisecond);
// Runs at 100 KB, 1 MB and 10 MB.
BENCHMARK(BM_JsonParseGrowth)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
