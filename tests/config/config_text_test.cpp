// Configuration texts read end to end: parse, document tree, readers.

#include "config/config_text.hpp"

#include <gtest/gtest.h>

#include "config/config_json.hpp"
#include "config/config_toml.hpp"
#include "config/json_reader.hpp"
#include "random_config.hpp"

namespace varno::config {
namespace {

// Gives the error message of reading the text, or an empty string when it reads without error.
std::string outcome(std::string_view text) {
  const auto read = parse_config_text(text);
  return read ? std::string() : format_config_text_error(read.error());
}

TEST(ConfigText, MessagesOfTheReadingTemplates) {
  // An empty message means the text must read successfully. Type and range are told apart: 300 is
  // an integer but exceeds the u8 maximum of 255, so it is an invalid value, while "2" is an
  // invalid type. A line width of 0 fits a u8 and is refused only because it must be nonzero.
  // Errors inside a union are replaced by the union's own message, so the unknown `x` in a schema
  // entry is not named. A fourth element in `files` does not fail the read, though the record has
  // three.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"[format.rules]\nindent-width = 300\n", "invalid value: integer `300`, expected u8"},
      {"[format.rules]\nindent-width = \"2\"\n", "invalid type: string \"2\", expected u8"},
      {"[format.rules]\nline-width = 0\n", "invalid value: integer `0`, expected a nonzero u8"},
      {"[format]\nrule = {}\n", "unknown field `rule`, expected `rules`"},
      {"toml-version = 1.0\n", "invalid type: floating point `1.0`, expected string or map"},
      {"toml-version = {}\n", "invalid value: map, expected map with a single key"},
      {"toml-version = { \"v1.0.0\" = 1 }\n", "invalid type: integer `1`, expected unit"},
      {"toml-version = \"V1.0.0\"\n",
       "unknown variant `V1.0.0`, expected one of `v1.0.0`, `v1.1.0-preview`, `v1.1.0`"},
      {"files = 1979-05-27\n", "invalid type: newtype struct, expected struct FilesOptions"},
      {"schemas = 1979-05-27\n", "invalid type: local date, expected Array"},
      {"files.respect-ignore-files = 07:32:00\n", "invalid type: local time, expected Boolean"},
      {"files = [[\"a\"], [], true, 4]\n", ""},
      {"files = []\n", "invalid length 1, expected struct FilesOptions with 3 elements"},
      {"[[overrides]]\nformat = {}\n", "missing field `files`"},
      {"overrides = [[]]\n", "invalid length 0, expected struct OverrideItem with 3 elements"},
      {"[extensions]\nx = {}\n",
       "unknown field `x`, expected one of `varno-toml/cargo`, `varno-toml/pelu-sql`, "
       "`varno-toml/pyproject`, `varno-toml/varno`"},
      {"[[schemas]]\npath = \"a\"\ninclude = []\nx = 1\n",
       "data did not match any variant of untagged enum SchemaItem"},
      {"[extensions.\"varno-toml/cargo\"]\nenabled = false\nlsp = {}\n",
       "data did not match any variant of untagged enum CargoExtensionFeatures"},
      {"[lsp]\nhover = []\n", "invalid length 0, expected struct LspHover with 1 element"},
      // Configuration texts are read under TOML v1.1.0, whatever they say.
      {"toml-version = \"v1.0.0\"\nt = 07:32\n",
       "unknown field `t`, expected one of `toml-version`, `files`, `format`, `lint`, `lsp`, "
       "`schema`, `schemas`, `overrides`, `extensions`"},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(outcome(text), message) << text;
}

TEST(ConfigText, ParseAndTreeErrors) {
  // Parse errors are collected, not cut off at the first, and their ranges are byte offsets with
  // an exclusive end. In this text offset 4 is the line break after "a = " and offset 9 is the
  // bracket.
  EXPECT_EQ(outcome("a = \nb = ]\n"), "expected value in 4..5, expected value in 9..10");
  EXPECT_EQ(outcome("a = 1\na = 2\n"), "duplicate key: a");
}

// The seeds are fixed, so a failure can be repeated from the seed it prints.
TEST(ConfigText, WrittenTextReadsBack) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    const auto config = testing::RandomConfig(seed, /*as_read_from_toml=*/true).make();
    const auto text = write_toml_document(config_to_toml_table(config));
    // These must be ASSERT checks, because the result is dereferenced right after them.
    ASSERT_TRUE(text.has_value()) << seed;
    const auto read = parse_config_text(*text);
    ASSERT_TRUE(read.has_value()) << seed << ": " << format_config_text_error(read.error()) << "\n"
                                  << *text;
    ASSERT_EQ(*read, config) << seed << "\n" << *text;
    // The config that was read also has to survive a round trip through JSON, which ties both
    // formats to the same values.
    ASSERT_EQ(*config_from_json(config_to_json(*read)), *read) << seed;
  }
}

TEST(ConfigText, Pyproject) {
  // The outer result tells whether the text could be read, the inner optional whether it has a
  // varno table. A file without the table is therefore a success holding nullopt, not an error.
  EXPECT_EQ(*load_pyproject_config("[tool.black]\nline-length = 88\n"), std::nullopt);
  EXPECT_EQ(format_config_text_error(load_pyproject_config("[tool.varno]\nx = 1\n").error()),
            "unknown field `x`, expected one of `toml-version`, `files`, `format`, `lint`, `lsp`, "
            "`schema`, `schemas`, `overrides`, `extensions`");
  // A local time without seconds needs TOML v1.1.0, which pyproject files do not get.
  EXPECT_FALSE(load_pyproject_config("[tool.varno]\n[other]\nt = 07:32\n").has_value());
  const auto read = load_pyproject_config("[tool.varno.format.rules]\nindent-width = 4\n");
  // Both layers are checked before the value is used: the first for an error, the second for a
  // missing table.
  ASSERT_TRUE(read.has_value() && read->has_value());
  EXPECT_EQ((*read)->format->rules->indent_width, 4);
}

}  // namespace
}  // namespace varno::config
