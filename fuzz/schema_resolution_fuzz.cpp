// A fuzzed schema text, split at its first NUL byte into two documents that
// may refer to each other, is loaded through a store from temporary files;
// every reference reachable from the first document's root is then resolved
// (members, properties, items and the other subschema slots, a few levels
// deep), and the store is released. Nothing may crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_set>

#include "fuzz_directory.hpp"
#include "platform/unicode.hpp"
#include "resolution_walk.hpp"
#include "varno-schema-store/schema_store.hpp"

using namespace varno;
using fuzzing::fuzz_directory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view first = input.substr(0, split);
  const std::string_view second = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  if (!platform::is_valid_utf8(first) || !platform::is_valid_utf8(second)) return 0;
  std::ofstream(fuzz_directory() / "a.json", std::ios::binary | std::ios::trunc) << first;
  std::ofstream(fuzz_directory() / "b.json", std::ios::binary | std::ios::trunc) << second;
  {
    schema_store::SchemaStore store;
    const platform::Url root = *platform::Url::from_file_path((fuzz_directory() / "a.json").string());
    auto document = store.get_schema_document(root);
    if (document && *document) {
      schema_store::testing::ResolutionWalk walk{store};
      if (auto current = schema::current_schema_of_document(**document)) walk.current(*current, 0);
      for (const schema::SchemaTablePtr& table : {(*document)->definitions, (*document)->anchors}) {
        for (const auto& [key, entry] : *table) {
          schema::ReferableValueSchema copy = entry;
          const schema::SchemaPlace place{(*document)->definitions, (*document)->base_uri(), {}, std::nullopt};
          walk.result(schema::resolve_referable_at(copy, place, store), 0);
        }
      }
    }
    (void)store.get_schema_document(*platform::Url::parse(root.href() + "#/definitions/a"));
  }
  return 0;
}
