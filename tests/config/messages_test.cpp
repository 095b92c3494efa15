/*
 * Pins the exact wording of the configuration error messages, which readers of either format can
 * end in. The message functions are called directly with names and counts, so no configuration
 * text is parsed. Where a message lists fields or variants, the names are taken from the record
 * and enumeration descriptors, so a change to those shows up here too.
 */
#include "config/messages.hpp"

#include <gtest/gtest.h>

#include <array>

#include "config/config_descriptors.hpp"

namespace varno::config {
namespace {

TEST(Messages, NameListsByCount) {
  constexpr std::array<std::string_view, 3> names = {"off", "warn", "error"};
  // The form depends on the count: a single name stands alone, two are joined by "or", and a
  // longer list starts with "one of".
  EXPECT_EQ(name_list(std::span(names).first(1)), "`off`");
  EXPECT_EQ(name_list(std::span(names).first(2)), "`off` or `warn`");
  EXPECT_EQ(name_list(names), "one of `off`, `warn`, `error`");
  // An empty list gets its own wording, since nothing could follow "expected".
  EXPECT_EQ(unknown_field_message("x", {}), "unknown field `x`, there are no fields");
  EXPECT_EQ(unknown_field_message("rule", kRecordKeys<FormatOptions>),
            "unknown field `rule`, expected `rules`");
}

// Neither a document table nor a JSON object can hold a key twice, so no reading
// reaches the duplicate-field text; it is built all the same.
TEST(Messages, FixedTemplates) {
  EXPECT_EQ(duplicate_field_message("enabled"), "duplicate field `enabled`");
  EXPECT_EQ(missing_field_message("files"), "missing field `files`");
  EXPECT_EQ(union_mismatch_message("SchemaItem"),
            "data did not match any variant of untagged enum SchemaItem");
  EXPECT_EQ(invalid_length_message(19, "struct FormatRules with 20 elements"),
            "invalid length 19, expected struct FormatRules with 20 elements");
}

TEST(Messages, RecordTexts) {
  EXPECT_EQ(record_kind_text("FilesOptions"), "struct FilesOptions");
  EXPECT_EQ(record_length_text("Config", kFieldCount<Config>), "struct Config with 9 elements");
  // A count of 1 takes the singular "element".
  EXPECT_EQ(record_length_text("LspHover", 1), "struct LspHover with 1 element");
  EXPECT_EQ(record_length_text("LspOptions", kFieldCount<LspOptions>),
            "struct LspOptions with 11 elements");
  EXPECT_EQ(record_length_text("FormatRules", kFieldCount<FormatRules>),
            "struct FormatRules with 20 elements");
}

TEST(Messages, EnumerationTextsFollowTheVersionTable) {
  // The given name is repeated with its case as written, and the known names follow in the order
  // of the table.
  EXPECT_EQ(unknown_variant_message("V1.0.0", enum_names<TomlVersion>()),
            "unknown variant `V1.0.0`, expected one of `v1.0.0`, `v1.1.0-preview`, `v1.1.0`");
  EXPECT_EQ(unknown_variant_message("tabs", enum_names<IndentStyle>()),
            "unknown variant `tabs`, expected `space` or `tab`");
}

}  // namespace
}  // namespace varno::config
