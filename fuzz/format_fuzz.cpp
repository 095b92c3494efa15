// Every input that parses without errors, under rules drawn from the input's
// hash and under TOML v1.0.0 or v1.1.0: the formatted text parses without
// errors, holds the same data and comments, and formats to itself. Then the
// same through the library format operation, with its editor, under an order
// setting drawn from the hash (directives on every node asking for an order,
// or switching ordering off, or the configuration's switch), and under one of
// the editor tests' schemas, named by a "#:schema" comment above the text,
// or none: the data is kept up to the reordering, every comment is kept, and
// the output formats to itself. Nothing may crash.
//
//   CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVARNO_FUZZ=ON -DVARNO_TESTS=OFF -DVARNO_MODULE=OFF
//   cmake --build build-fuzz --target format_fuzz
//   build-fuzz/fuzz/format_fuzz -dict=fuzz/toml.dict CORPUS_DIR tests/data/format tests/data/toml/valid

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "format_check.hpp"
#include "ordering_check.hpp"
#include "varno-parser/parsed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!varno::parser::parse(text).errors.empty()) return 0;

  const std::uint64_t seed = std::hash<std::string_view>{}(text);
  const varno::text::TomlVersion version =
      seed & 1 ? varno::text::TomlVersion::V1_1_0 : varno::text::TomlVersion::V1_0_0;
  const varno::config::FormatRules rules = varno::format::testing::rules_from_seed(seed >> 1);
  const varno::format::testing::FormatCheck check = varno::format::testing::check_formatting(text, rules, version);
  if (!check.problems.empty()) {
    for (const auto& problem : check.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::fprintf(stderr, "formatted:\n%s\n", check.formatted.c_str());
    std::abort();
  }

  // A "#:varno" or "#:schema" comment above the first item moves to the head,
  // where it holds for the whole document on the next run (kept as written),
  // so such a text need not be a fixed point.
  if (text.find("#:") != std::string_view::npos) return 0;

  namespace editor = varno::editor::testing;
  const std::vector<editor::OrderSetting> settings = editor::order_settings();
  const editor::OrderSetting& setting = settings[(seed >> 20) % settings.size()];
  constexpr const char* kSchemas[] = {nullptr,          "every_order.json",   "key_groups.json",
                                      "package.json",   "self_reference.json", "choice.json"};
  const char* schema = kSchemas[(seed >> 24) % std::size(kSchemas)];
  const std::string head = schema ? std::string("#:schema ") + VARNO_EDITOR_SCHEMAS + "/" + schema + "\n\n" : "";
  const std::string source = head + editor::with_directives(std::string(text), setting.directive);
  // The editor runs only on a document tree without errors.
  if (editor::data_up_to_order(source, version).starts_with('<')) return 0;
  const std::string config =
      std::string(version == varno::text::TomlVersion::V1_1_0 ? "toml-version = \"v1.1.0\"\n" : "") + setting.config;
  const editor::OrderingCheck ordered = editor::check_ordering(source, config, version);
  if (!ordered.problems.empty()) {
    for (const auto& problem : ordered.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::fprintf(stderr, "setting: %s\nsource:\n%s\n", setting.name.c_str(), source.c_str());
    std::abort();
  }
  return 0;
}
