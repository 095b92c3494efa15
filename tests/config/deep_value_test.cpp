// Values nested far deeper than any record reach end in the usual failures.

#include <gtest/gtest.h>

#include "config/document_reader.hpp"
#include "config/json_reader.hpp"

namespace varno::config {
namespace {

// Deep enough that spending a stack frame on each level could exhaust a usual stack, in reading or
// in destroying the value.
constexpr int kDepth = 200'000;

// Builds from the inside out: each pass moves the value so far into a new one-element array, so no
// level is copied. The result is kDepth + 1 nested arrays, the innermost empty.
document::DocumentValue deep_document_array() {
  document::DocumentValue value(document::DocumentArray{});
  for (int level = 0; level < kDepth; ++level) {
    document::DocumentArray outer;
    outer.values.push_back(std::move(value));
    value = document::DocumentValue(std::move(outer));
  }
  return value;
}

platform::JsonValue deep_json_array() {
  platform::JsonValue value(platform::JsonArray{});
  for (int level = 0; level < kDepth; ++level) {
    platform::JsonArray outer;
    outer.push_back(std::move(value));
    value = platform::JsonValue(std::move(outer));
  }
  return value;
}

TEST(DeepValue, UnionEntriesFailWithTheirMessage) {
  document::DocumentArray schemas;
  schemas.values.push_back(deep_document_array());
  document::DocumentTable root;
  root.insert("schemas", document::DocumentValue(std::move(schemas)));
  // The message is the union's own; the depth leaves no trace in it.
  EXPECT_EQ(read_config_table(std::move(root)).error(),
            "data did not match any variant of untagged enum SchemaItem");

  platform::JsonObject extensions;
  extensions.insert("varno-toml/cargo", deep_json_array());
  platform::JsonObject json_root;
  json_root.insert("extensions", platform::JsonValue(std::move(extensions)));
  EXPECT_EQ(config_from_json(platform::JsonValue(std::move(json_root))).error(),
            "data did not match any variant of untagged enum CargoExtensionFeatures");
}

TEST(DeepValue, RecordsReadOnlyAsDeepAsTheirFields) {
  // `files` positionally: its `include` list meets an array where a text belongs.
  document::DocumentTable root;
  // The outermost array is read as the record, the next as its `include` list, and the third is
  // the list's first element. Reading stops there, with the remaining levels unvisited.
  root.insert("files", deep_document_array());
  EXPECT_EQ(read_config_table(std::move(root)).error(),
            "invalid type: sequence, expected a string");
}

}  // namespace
}  // namespace varno::config
