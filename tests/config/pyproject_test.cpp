// The `tool.varno` table of a pyproject.toml root.

#include <gtest/gtest.h>

#include "config/document_reader.hpp"
#include "test_values.hpp"

namespace varno::config {
namespace {

using testing::arr;
using testing::tbl;
using testing::V;

// Three outcomes are possible: an error message, success with nullopt when there is no varno
// table, and success with a Config. The tests therefore look through two layers.
platform::Expected<std::optional<Config>, std::string> read_root(const V& root) {
  return read_pyproject_table(root.document().as_table());
}

TEST(Pyproject, NothingWithoutAVarnoTable) {
  EXPECT_EQ(*read_root(tbl({})), std::nullopt);
  EXPECT_EQ(*read_root(tbl({{"project", tbl({{"name", "x"}})}})), std::nullopt);
  EXPECT_EQ(*read_root(tbl({{"tool", tbl({{"black", tbl({{"line-length", 88}})}})}})), std::nullopt);
}

TEST(Pyproject, ReadsTheVarnoTable) {
  // The value 1 under black is no table, yet it does no harm, since entries of other tools are
  // passed over. Inside varno an unknown key is a failure, as the check on x shows.
  const auto read = read_root(
      tbl({{"tool", tbl({{"black", 1}, {"varno", tbl({{"toml-version", "v1.1.0"}})}})}}));
  // Both layers are checked before the double access below: that the read succeeded, and that it
  // found a table.
  ASSERT_TRUE(read.has_value() && read->has_value());
  EXPECT_EQ((*read)->toml_version, TomlVersion::V1_1_0);
  EXPECT_EQ(read_root(tbl({{"tool", tbl({{"varno", tbl({{"x", 1}})}})}})).error(),
            "unknown field `x`, expected one of `toml-version`, `files`, `format`, `lint`, `lsp`, "
            "`schema`, `schemas`, `overrides`, `extensions`");
  EXPECT_EQ(read_root(tbl({{"tool", tbl({{"varno", 1}})}})).error(),
            "invalid type: integer `1`, expected struct Config");
}

TEST(Pyproject, ToolInOtherForms) {
  // An array of tables: its first table is read as the configuration itself.
  EXPECT_EQ(read_root(tbl({{"tool", arr({tbl({{"varno", tbl({})}})})}})).error(),
            "unknown field `varno`, expected one of `toml-version`, `files`, `format`, `lint`, "
            "`lsp`, `schema`, `schemas`, `overrides`, `extensions`");
  // The element after the first is ignored, even though 5 could not be read as a table.
  const auto first_is_config = read_root(tbl({{"tool", arr({tbl({{"lint", tbl({})}}), 5})}}));
  ASSERT_TRUE(first_is_config.has_value() && first_is_config->has_value());
  EXPECT_EQ((*first_is_config)->lint, LintOptions{});
  // An empty array has no first element to read, which makes it a failure and not a missing table.
  EXPECT_EQ(read_root(tbl({{"tool", arr({})}})).error(),
            "invalid length 0, expected struct Tool with 1 element");
  EXPECT_EQ(read_root(tbl({{"tool", 5}})).error(), "invalid type: integer `5`, expected struct Tool");
  EXPECT_EQ(read_root(tbl({{"tool", testing::date}})).error(),
            "invalid type: newtype struct, expected struct Tool");
}

}  // namespace
}  // namespace varno::config
