// Reading and writing a large configuration: the JSON form and its reader, the
// TOML form and its writer, the document reader and the override merge. Time
// must grow linearly with the number of entries.

#include <benchmark/benchmark.h>

#include "config/config_json.hpp"
#include "config/config_toml.hpp"
#include "config/document_reader.hpp"
#include "config/json_reader.hpp"
#include "config/override.hpp"

namespace varno::config {
namespace {

// Each index adds one override and one schema, so 10 entries give 10 overrides and 10 schemas.
// Nothing is random, so a given count builds the same configuration for each benchmark below.
Config large_config(int entries) {
  Config config;
  config.format = FormatOptions{.rules = FormatRules{.indent_width = 4, .line_width = 100}};
  // The loop reaches both lists through ->, which is undefined on an empty optional, so each must
  // hold a list first. With zero entries the lists are present but empty.
  config.overrides.emplace();
  config.schemas.emplace();
  for (int index = 0; index < entries; ++index) {
    const auto name = "dir" + std::to_string(index) + "/**/*.toml";
    config.overrides->push_back(OverrideItem{
        .files = {.include = {name}, .exclude = TextList{"a \"quoted\" name"}},
        .format = OverrideFormatOptions{.enabled = false,
                                        .rules = FormatRules{.line_ending = LineEnding::Crlf}}});
    config.schemas->push_back(SubSchema{.root = "tool.x", .path = "s.json", .include = {name},
                                        .overrides = std::vector<SchemaOverrideItem>{
                                            {.targets = {"[*]"}}}});
  }
  return config;
}

// The document form, as parsing the TOML text would give it.
document::DocumentValue to_document(const TomlValue& value) {
  using namespace document;
  // std::visit calls the overload for the alternative held, so each kind in the variant needs one
  // that accepts it. Arrays and tables call to_document again for their elements, so the recursion
  // goes as deep as the value is nested.
  struct Convert {
    DocumentValue operator()(const std::string& text) const { return DocumentValue(DocumentString{text}); }
    DocumentValue operator()(std::int64_t integer) const { return DocumentValue(DocumentInteger{integer}); }
    DocumentValue operator()(bool boolean) const { return DocumentValue(boolean); }
    DocumentValue operator()(const TomlArray& array) const {
      DocumentArray converted;
      for (const auto& element : array) converted.values.push_back(to_document(element));
      return DocumentValue(std::move(converted));
    }
    DocumentValue operator()(const TomlTable& table) const {
      DocumentTable converted;
      for (const auto& [key, entry] : table) converted.insert(key, to_document(entry));
      return DocumentValue(std::move(converted));
    }
  };
  return std::visit(Convert{}, value.value);
}

void BM_ConfigToJson(benchmark::State& state) {
  const auto config = large_config(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(config_to_json(config));
  // Complexity() at the registration fits its curve against this number, so it must be the entry
  // count and not the iteration count.
  state.SetComplexityN(state.range(0));
}

void BM_ConfigFromJson(benchmark::State& state) {
  const auto json = config_to_json(large_config(static_cast<int>(state.range(0))));
  // The JSON is made once before the loop, so only the reader is timed.
  for (auto _ : state) benchmark::DoNotOptimize(config_from_json(json));
  state.SetComplexityN(state.range(0));
}

void BM_ConfigToTomlText(benchmark::State& state) {
  const auto config = large_config(static_cast<int>(state.range(0)));
  // Both steps are inside the loop: the time covers building the TOML table as well as writing it
  // out as text.
  for (auto _ : state) benchmark::DoNotOptimize(write_toml_document(config_to_toml_table(config)));
  state.SetComplexityN(state.range(0));
}

void BM_ConfigFromDocument(benchmark::State& state) {
  // Building the table and converting it to the document form stay outside the timing.
  const auto document =
      to_document(TomlValue{config_to_toml_table(large_config(static_cast<int>(state.range(0))))});
  for (auto _ : state) benchmark::DoNotOptimize(read_config_value(document));
  state.SetComplexityN(state.range(0));
}

void BM_ApplyOverride(benchmark::State& state) {
  const auto config = large_config(static_cast<int>(state.range(0)));
  // Builds the patch {"schema": {"enabled": false}} from the inside out, since the inner object is
  // moved into the outer one. It is the same for every size, so only the configuration grows.
  platform::JsonObject schema;
  schema.insert("enabled", platform::JsonValue(false));
  platform::JsonObject patch;
  patch.insert("schema", platform::JsonValue(std::move(schema)));
  const std::optional<platform::JsonValue> switch_off(platform::JsonValue(std::move(patch)));
  for (auto _ : state) benchmark::DoNotOptimize(apply_override_config(config, switch_off));
  state.SetComplexityN(state.range(0));
}

// The sizes are 10, 100, 1000 and 10000 entries. Complexity() without an argument picks the
// best-fitting curve, so growth faster than linear shows up in the report.
BENCHMARK(BM_ConfigToJson)->RangeMultiplier(10)->Range(10, 10'000)->Complexity();
BENCHMARK(BM_ConfigFromJson)->RangeMultiplier(10)->Range(10, 10'000)->Complexity();
BENCHMARK(BM_ConfigToTomlText)->RangeMultiplier(10)->Range(10, 10'000)->Complexity();
BENCHMARK(BM_ConfigFromDocument)->RangeMultiplier(10)->Range(10, 10'000)->Complexity();
BENCHMARK(BM_ApplyOverride)->RangeMultiplier(10)->Range(10, 10'000)->Complexity();

}  // namespace
}  // namespace varno::config

BENCHMARK_MAIN();
