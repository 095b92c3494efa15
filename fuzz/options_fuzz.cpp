// The request's option and path handling below the host: a document path, a
// `config` option and an `overrideConfig` value taken from the bytes, resolved
// through the process-wide cache and run as lint and format requests. Every
// outcome is a result or a "GenericFailure" that is not an internal failure.
// The paths are searched from a small tree of configuration files made in a
// temporary directory: valid, broken, foreign and unreadable ones, a FIFO and
// directories with configuration names.
//
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVARNO_FUZZ=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-fuzz --target options_fuzz
//   build-fuzz/fuzz/options_fuzz -dict=fuzz/options.dict -jobs=1 CORPUS_DIR

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "binding/compute_task.hpp"

namespace {

namespace fs = std::filesystem;
using varno::binding::BindingError;
using varno::binding::ConfigFile;
using varno::binding::ConfigOption;
using varno::binding::Options;
using varno::platform::JsonArray;
using varno::platform::JsonObject;
using varno::platform::JsonValue;
using varno::platform::json_number_from_host;

// The tree the searches walk, made once; the fuzzer runs inside it.
void make_tree() {
  const fs::path root = fs::temp_directory_path() / ("varno-options-fuzz-" + std::to_string(::getpid()));
  const std::pair<const char*, const char*> files[] = {
      {"p/varno.toml", "toml-version = \"v1.1.0\"\n[format.rules]\nindent-width = 4\n"},
      {"p/q/.varno.toml", "[format.rules]\nindent-widht = 4\n"},
      {"p/r/pyproject.toml", "[project]\nname = \"x\"\n"},
      {"p/r/s/pyproject.toml", "[tool.varno]\nlint = 5\n"},
      {"p/t/.config/varno.toml", "[[overrides]]\nfiles.include = [\"**/*.toml\"]\nformat.enabled = false\n"},
      {"p/u/varno.toml", "a = \"\xff\"\n"},
  };
  for (const auto& [name, text] : files) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name, std::ios::binary) << text;
  }
  fs::create_directories(root / "p/v/varno.toml");
  fs::create_directories(root / "p/w");
  ::mkfifo((root / "p/w/.varno.toml").c_str(), 0600);
  std::error_code ignored;
  fs::create_directories(root / "p/m");
  fs::create_symlink("/proc/self/mem", root / "p/m/.varno.toml", ignored);
  fs::current_path(root);
}

JsonValue json_value(FuzzedDataProvider& input, int depth) {
  switch (input.ConsumeIntegralInRange(0, depth >= 128 ? 4 : 6)) {
    case 0: return JsonValue(nullptr);
    case 1: return JsonValue(input.ConsumeBool());
    case 2: return JsonValue(input.ConsumeIntegral<std::int32_t>());
    case 3: {
      // The host has no JSON form for NaN and the infinities.
      const double number = input.ConsumeFloatingPoint<double>();
      return JsonValue(json_number_from_host(std::isfinite(number) ? number : 0.5));
    }
    case 4: return JsonValue(input.ConsumeRandomLengthString(64));
    case 5: {
      JsonArray array;
      for (int count = input.ConsumeIntegralInRange(0, 4); count > 0; --count) {
        array.push_back(json_value(input, depth + 1));
      }
      return JsonValue(std::move(array));
    }
    default: {
      JsonObject object;
      for (int count = input.ConsumeIntegralInRange(0, 4); count > 0; --count) {
        std::string key = input.ConsumeRandomLengthString(24);
        object.insert(key, json_value(input, depth + 1));
      }
      return JsonValue(std::move(object));
    }
  }
}

void check(const BindingError& error) {
  if (error.status != "GenericFailure" || error.message.rfind("internal failure", 0) == 0) {
    std::fprintf(stderr, "%s: %s\n", error.status.c_str(), error.message.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  make_tree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::optional<Options> options;
  const int form = input.ConsumeIntegralInRange(0, 5);
  if (form > 0) {
    options.emplace();
    std::optional<ConfigOption> config;
    switch (form) {
      case 2: config = ConfigOption(input.ConsumeBool()); break;
      case 3: config = ConfigOption(input.ConsumeRandomLengthString(256)); break;
      case 4: {
        std::string content = input.ConsumeRandomLengthString(256);
        config = ConfigOption(ConfigFile{std::move(content), input.ConsumeRandomLengthString(64)});
        break;
      }
      default: break;
    }
    options->config = std::move(config);
    if (input.ConsumeBool()) options->override_config = json_value(input, 0);
  }
  const std::string path = input.ConsumeRemainingBytesAsString();
  if (auto linted = varno::binding::run_lint_task("a = 1\n[b]\nc = 2\n", path, options); !linted) {
    check(linted.error());
  }
  if (auto formatted = varno::binding::run_format_task("a=1\n", path, options); !formatted) {
    check(formatted.error());
  }
  return 0;
}
