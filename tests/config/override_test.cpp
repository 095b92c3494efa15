// A JSON patch laid over a configuration.

#include "config/override.hpp"

#include <gtest/gtest.h>

#include "config/json_reader.hpp"
#include "test_values.hpp"

namespace varno::config {
namespace {

using testing::arr;
using testing::null;
using testing::tbl;
using testing::V;

// Applied as the last patch in the tests below, so its false must win over an earlier true.
const V kSwitchOff = tbl({{"schema", tbl({{"enabled", false}})}});

// Lays the patch over the config and returns the result. The error text is streamed just when the
// check fails, so error() is not called on a success. A failure yields an empty Config, which lets
// the calling test go on.
Config apply(Config config, const V& patch) {
  auto result = apply_override_config(std::move(config), patch.json());
  EXPECT_TRUE(result.has_value()) << result.error();
  return result ? *result : Config{};
}

// Gives the message for a patch laid over an empty config. An unexpected success becomes a
// readable text, so the comparison in the test fails with a clear difference.
std::string failure(const V& patch) {
  auto result = apply_override_config(Config{}, patch.json());
  return result ? std::string("(no failure)") : result.error();
}

// Sets a value in two records, with respect_ignore_files at false, the opposite of its reading
// default, so that a merge which drops a field and reads it afresh would show.
Config with_indent_width() {
  Config config;
  config.format = FormatOptions{.rules = FormatRules{.indent_width = 4}};
  config.files = FilesOptions{.include = TextList{"a"}, .exclude = TextList{"b"},
                              .respect_ignore_files = false};
  return config;
}

TEST(Override, NoPatchKeepsTheConfig) {
  EXPECT_EQ(*apply_override_config(with_indent_width(), std::nullopt), with_indent_width());
  EXPECT_EQ(apply(with_indent_width(), tbl({})), with_indent_width());
}

TEST(Override, SwitchOffAddsOnlyEnabled) {
  EXPECT_EQ(apply(Config{}, kSwitchOff).schema, SchemaOverviewOptions{.enabled = false});
  Config config;
  config.schema = SchemaOverviewOptions{.enabled = true, .strict = false};
  // The inner patch switches the schema on and the outer one switches it off. strict is named by
  // neither, so its false has to survive both.
  const auto after_patches =
      apply(apply(config, tbl({{"schema", tbl({{"enabled", true}})}})), kSwitchOff);
  EXPECT_EQ(after_patches.schema, (SchemaOverviewOptions{.enabled = false, .strict = false}));
}

TEST(Override, MergesIntoPresentRecordsAndReplacesAbsentOnes) {
  const V line_width = tbl({{"format", tbl({{"rules", tbl({{"line-width", 100}})}})}});
  // The record is present, so line width 100 joins indent width 4; over an empty config the same
  // patch leaves the line width alone.
  EXPECT_EQ(apply(with_indent_width(), line_width).format->rules,
            (FormatRules{.indent_width = 4, .line_width = 100}));
  EXPECT_EQ(apply(Config{}, line_width).format->rules, FormatRules{.line_width = 100});

  // Merging stops at lists: include changes from a to c as a whole, while the two fields the patch
  // does not name are kept.
  const auto files = apply(with_indent_width(), tbl({{"files", tbl({{"include", arr({"c"})}})}})).files;
  EXPECT_EQ(files, (FilesOptions{.include = TextList{"c"}, .exclude = TextList{"b"},
                                 .respect_ignore_files = false}));
  // An absent record replaced by the patch takes the reading defaults.
  EXPECT_EQ(apply(Config{}, tbl({{"files", tbl({{"exclude", arr({})}})}})).files,
            (FilesOptions{.include = TextList{"**/*.toml"}, .exclude = TextList{}}));
  // A null takes the place of the record, so the whole format part goes, indent width included.
  EXPECT_FALSE(apply(with_indent_width(), tbl({{"format", null}})).format.has_value());
}

TEST(Override, PassesAbsentOptionsThrough) {
  Config config;
  config.files = FilesOptions{};  // include absent: only JSON can say so
  EXPECT_EQ(apply(config, tbl({})), config);
}

TEST(Override, FailuresCarryThePrefix) {
  EXPECT_EQ(failure(tbl({{"schema", 5}})),
            "invalid varnot config: invalid type: integer `5`, expected struct SchemaOverviewOptions");
  // A patch that is not a table takes the place of the whole configuration, so the message speaks
  // of struct Config.
  EXPECT_EQ(failure(V(5)), "invalid varnot config: invalid type: integer `5`, expected struct Config");
  EXPECT_EQ(failure(null), "invalid varnot config: invalid type: null, expected struct Config");
  EXPECT_EQ(failure(arr({})),
            "invalid varnot config: invalid length 0, expected struct Config with 9 elements");
  // Null does not mean "leave out" for this field: it is put in place and then refused as a
  // boolean.
  EXPECT_EQ(failure(tbl({{"files", tbl({{"respect-ignore-files", null}})}})),
            "invalid varnot config: invalid type: null, expected a boolean");
  EXPECT_EQ(failure(tbl({{"formats", tbl({})}})),
            "invalid varnot config: unknown field `formats`, expected one of `toml-version`, "
            "`files`, `format`, `lint`, `lsp`, `schema`, `schemas`, `overrides`, `extensions`");
  EXPECT_EQ(failure(tbl({{"format", tbl({{"rules", tbl({{"indent-width", 300}})}})}})),
            "invalid varnot config: invalid value: integer `300`, expected u8");
}

TEST(Override, NineNullsAreTheDefaultConfig) {
  // Nine nulls fill the nine positions of Config in order, so nothing of the input config remains.
  EXPECT_EQ(apply(with_indent_width(), arr({null, null, null, null, null, null, null, null, null})),
            Config{});
}

}  // namespace
}  // namespace varno::config
