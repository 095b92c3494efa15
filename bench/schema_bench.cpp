// Schema reading of a large generated schema (about 1 MB: thousands of
// definitions with typed properties, combinators, formats and references):
// read from its parsed tree the way a document's root is read, and how the
// time grows with the schema's size; and the whole road through a store, from
// the file to every root property resolved through its definition.
//
//   cmake -S . -B build-bench -DVARNO_BENCH=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-bench -j4 --target schema_bench && build-bench/bench/schema_bench

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "varno-json/json_parser.hpp"
#include "varno-schema-store/schema/table_property_access.hpp"
#include "varno-schema-store/schema/value_schema.hpp"
#include "varno-schema-store/schema_store.hpp"

namespace {

using namespace varno::schema;

// Grows two lists in step, one root property and one definition per index, and wraps them in a
// single root object at the end. `size` is a lower bound: it is tested before each pair is added
// and leaves out the wrapper, so the text ends somewhat longer.
std::string generated_schema(std::size_t size) {
  std::string properties;
  std::string definitions;
  for (int i = 0; properties.size() + definitions.size() < size; ++i) {
    const std::string n = std::to_string(i);
    // The comma goes before every entry but the first, since JSON allows none after the last.
    if (i > 0) {
      properties += ",\n";
      definitions += ",\n";
    }
    properties += "    \"key-" + n + "\": {\"$ref\": \"#/definitions/def-" + n + "\", \"description\": \"Key " + n +
                  "\"}";
    // `next` links each definition to the following one, so def-4 refers to def-5 and the
    // references form a long chain without a cycle.
    definitions += "    \"def-" + n + "\": {\"type\": \"object\", \"title\": \"Definition " + n +
                   "\", \"properties\": {\"name\": {\"type\": \"string\", \"minLength\": 1, \"pattern\": \"^[a-z]+$\"}, "
                   "\"when\": {\"type\": \"string\", \"format\": \"date-time\"}, "
                   "\"count\": {\"type\": [\"integer\", \"number\"], \"minimum\": 0, \"default\": 1}, "
                   "\"tags\": {\"type\": \"array\", \"items\": {\"enum\": [\"a\", \"b\", \"c\"]}, \"uniqueItems\": true}, "
                   "\"mode\": {\"anyOf\": [{\"const\": \"fast\"}, {\"const\": \"safe\"}, {\"type\": \"boolean\"}]}, "
                   "\"next\": {\"$ref\": \"#/definitions/def-" + std::to_string(i + 1) + "\"}}, "
                   "\"additionalProperties\": false, \"required\": [\"name\"]}";
  }
  return "{\n  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n  \"type\": \"object\",\n"
         "  \"properties\": {\n" + properties + "\n  },\n  \"definitions\": {\n" + definitions + "\n  }\n}\n";
}

// Times only the reading of an already parsed tree: the parse happens once before the loop, and a
// failed one skips the benchmark. The throughput is still given in bytes of the schema text.
void read_schema(benchmark::State& state, const std::string& text) {
  auto parsed = varno::json::parse_json(text);
  if (!parsed) {
    state.SkipWithError("the generated schema does not parse");
    return;
  }
  const varno::json::ObjectNode root = varno::json::ObjectNode::of(parsed->root);
  for (auto _ : state) {
    // The tables and the memo are made anew in each iteration, so nothing recorded by an earlier
    // read can shorten a later one. `context` holds their addresses, so they must be declared
    // before it and outlive the read. Their construction and destruction are part of the measured
    // time.
    const StringFormats formats;
    AnchorTable anchors;
    AnchorTable dynamic_anchors;
    SchemaReadMemo memo;
    const SchemaReadContext context{&formats, JsonSchemaDialect::Draft2020_12, &anchors, &dynamic_anchors, &memo};
    auto entry = read_referable_schema_object(root, context);
    benchmark::DoNotOptimize(entry);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["input_MB"] = static_cast<double>(text.size()) / 1e6;
}

// The text is static because the library may call this function several times while it settles the
// iteration count; it is generated only once.
void BM_SchemaRead1MB(benchmark::State& state) {
  static const std::string text = generated_schema(1'000'000);
  read_schema(state, text);
}

void BM_SchemaReadGrowth(benchmark::State& state) {
  // Not static, unlike the fixed-size benchmark: the text depends on the argument, and a static
  // one would keep the first size for all later runs.
  const std::string text = generated_schema(static_cast<std::size_t>(state.range(0)));
  read_schema(state, text);
}

// A new store per iteration: the file read, parsed, its resources collected,
// its document schema built, and each root property resolved.
void BM_SchemaDocumentLoadAndResolve1MB(benchmark::State& state) {
  const std::string text = generated_schema(1'000'000);
  std::string directory = (std::filesystem::temp_directory_path() / "varno-bench-XXXXXX").string();
  // `mkdtemp` replaces the X's in the string's own buffer, so afterwards `directory` holds the
  // real name, which the path below and the final removal both use.
  if (::mkdtemp(directory.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path path = std::filesystem::path(directory) / "schema.json";
  // The temporary stream closes at the end of this statement, so the text is flushed to disk
  // before a store reads it.
  std::ofstream(path) << text;
  const varno::platform::Url uri = *varno::platform::Url::from_file_path(path.string());
  std::size_t resolved = 0;
  for (auto _ : state) {
    varno::schema_store::SchemaStore store;
    auto document = store.get_schema_document(uri);
    // Two checks: the outer one for a failed load, the inner one for a load that gave no document.
    // The loop is left by `break`, not `return`, so that the directory is still removed.
    if (!document || !*document) {
      state.SkipWithError("the generated schema does not load");
      break;
    }
    auto root = current_schema_of_document(**document);
    const TableSchema& table = *root->value_schema->as_table();
    const SchemaPlace place = SchemaPlace::of(*root);
    for (const std::string& key : table_property_keys(table)) {
      // Counts a property only if the call succeeded and also gave a value.
      if (auto property = resolve_property(table, key, place, store); property && *property) ++resolved;
    }
  }
  std::filesystem::remove_all(directory);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // `resolved` adds up over all iterations, so the division gives the count for one: 6,000 over 3
  // iterations shows as 2,000.
  state.counters["properties"] = static_cast<double>(resolved) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SchemaRead1MB)->Unit(benchmark::kMillisecond);
// Runs at 10,000, 100,000 and 1,000,000 bytes, so each step should take about ten times as long if
// reading is linear.
BENCHMARK(BM_SchemaReadGrowth)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemaDocumentLoadAndResolve1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
