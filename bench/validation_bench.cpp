// Validation under the built-in Cargo schema: the library lint of a generated
// Cargo manifest whose `#:schema` comment names that schema, beside the same
// manifest without the comment, from 100 KB to 10 MB. The difference between
// the two rows is what validation costs; both must grow linearly.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target validation_bench && build-bench/bench/validation_bench

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "varno-lib/lint.hpp"

namespace {

constexpr const char* kCargoSchema = "#:schema varno://www.schemastore.org/cargo.json\n";

// A workspace manifest of about `size` bytes: dependencies in the three forms
// Cargo takes (a version, a table with features, a table with flags), target
// dependencies, binaries and a profile.
std::string cargo_manifest(std::size_t size) {
  std::string text = "[package]\nname = \"big\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n[dependencies]\n";
  std::string tail;
  for (int i = 0; text.size() + tail.size() < size; ++i) {
    if (i % 3 == 0) {
      text += fmt::format("dep_{} = \"1.{}\"\n", i, i % 40);
    } else if (i % 3 == 1) {
      text += fmt::format("dep_{} = {{ version = \"0.{}\", features = [\"std\", \"f{}\"] }}\n", i, i % 9, i % 7);
    } else {
      text += fmt::format("dep_{} = {{ version = \"2\", default-features = false, optional = true }}\n", i);
    }
    if (i % 500 == 499) {
      tail += fmt::format(
          "\n[target.'cfg(unix)'.dependencies.libc_{0}]\nversion = \"0.2\"\n\n[[bin]]\nname = \"tool_{0}\"\n"
          "path = \"src/bin/tool_{0}.rs\"\n",
          i);
    }
  }
  return text + tail + "\n[profile.release]\nopt-level = 3\nlto = true\n";
}

// Configured and catalog schemas are off, as the Node module has them: only
// the `#:schema` comment names a schema.
void lint(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto linted = varno::lib::lint_document(varno::config::ConfigText{"[schema]\nenabled = false\n"}, text, "manifest.toml");
    if (!linted) {
      state.SkipWithError(("the lint failed: " + linted.error().message).c_str());
      break;
    }
    const auto error = std::find_if(linted->begin(), linted->end(), [](const auto& diagnostic) {
      return diagnostic.level == varno::document::DiagnosticLevel::Error;
    });
    if (error != linted->end()) {
      state.SkipWithError(("the generated manifest has an error: " + error->code).c_str());
      break;
    }
    benchmark::DoNotOptimize(linted->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_CargoLintWithoutSchema(benchmark::State& state) {
  lint(state, cargo_manifest(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CargoLintWithoutSchema)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

void BM_CargoLintWithSchema(benchmark::State& state) {
  lint(state, kCargoSchema + cargo_manifest(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_CargoLintWithSchema)->RangeMultiplier(10)->Range(100'000, 10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
