// The deepest documents the parser lets through (128 nested inline tables,
// each holding a 128-part dotted key), and far larger ones it refuses, built,
// converted, copied and released on a thread with a small stack, as a host's
// worker thread has.

#include <gtest/gtest.h>

#include <functional>

#include "tree_from_text.hpp"
#include "support/small_stack.hpp"
#include "varno-document/tree_display.hpp"
#include "varno-document/tree_to_document.hpp"

namespace varno::document_tree {
namespace {

using text::TomlVersion;

std::string dotted_key(int parts) {
  std::string key = "k";
  for (int i = 1; i < parts; ++i) key += ".k";
  return key;
}

// k.k...k = { k.k...k = { ... = 1 } }: `levels` inline tables, every key of
// `parts` parts.
std::string deepest_document(int levels, int parts) {
  const std::string key = dotted_key(parts);
  std::string value = "1";
  for (int level = 0; level < levels; ++level) value = "{ " + key + " = " + value + " }";
  return key + " = " + value + "\n";
}

// Depth of the tree below the root, walked without recursion.
std::size_t depth_of(const document::DocumentTreeTable& root) {
  std::size_t depth = 0;
  const document::DocumentTreeTable* table = &root;
  while (!table->entries.empty() && table->entries[0].value.is_table()) {
    table = &table->entries[0].value.as_table();
    ++depth;
  }
  return depth;
}

void build_convert_copy_release(const std::string& text, bool expect_clean, std::size_t expected_depth) {
  for (const TomlVersion version : {TomlVersion::V1_0_0, TomlVersion::V1_1_0}) {
    testing::Built built = testing::build(text, version);
    EXPECT_EQ(built.parsed->errors.empty(), expect_clean);
    if (expect_clean) {
      EXPECT_TRUE(built.tree.errors.empty()) << built.tree.errors.front();
    }
    if (expected_depth != 0) {
      EXPECT_EQ(depth_of(*built.tree.root), expected_depth);
    }
    const document::DocumentTreeValue copy =
        document::copy_value(*built.tree.arena, document::DocumentTreeValue(built.tree.root.get()));
    EXPECT_EQ(document::format_document_value(copy).empty(), false);
    if (expect_clean) {
      const document::DocumentTable plain = document::into_document_table(*built.tree.root, version);
      EXPECT_EQ(plain.size(), 1u);
    }
  }
}

TEST(DeepDocuments, DeepestAcceptedDocumentOnASmallStack) {
  const std::string text = deepest_document(128, 128);
  const std::size_t depth = 129 * 128 - 1;  // every key part but the value's last one is a table level
  build_convert_copy_release(text, true, depth);
  test_support::run_on_small_stack([&] { build_convert_copy_release(text, true, depth); });
}

TEST(DeepDocuments, MegabyteKeysAndBracketsAreRefusedWithoutCrashing) {
  const std::string keys = dotted_key(500'000) + " = 1\n[" + dotted_key(300'000) + "]\n";
  const std::string brackets = "a = " + std::string(1'000'000, '[');
  const std::string tables = "a = " + std::string(1'000'000, '{');
  test_support::run_on_small_stack([&] {
    build_convert_copy_release(keys, false, 0);
    build_convert_copy_release(brackets, false, 0);
    build_convert_copy_release(tables, false, 0);
  });
}

}  // namespace
}  // namespace varno::document_tree
