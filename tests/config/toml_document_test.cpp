/*
 * Checks the TOML text of a configuration in two steps. The first tests hand-build tables and pin
 * down the writer's layout, quoting, escapes and refusal of invalid UTF-8. The later ones start
 * from a Config, turn it into a table and write that through text_of, which shows which options
 * appear and in what order.
 */
#include "config/toml_document.hpp"

#include <gtest/gtest.h>

#include "config/config_toml.hpp"

namespace varno::config {
namespace {

std::string text_of(const Config& config) {
  auto text = write_toml_document(config_to_toml_table(config));
  // This is EXPECT because the fatal ASSERT macros need a function that returns void. A failed
  // write is recorded here, and the caller then compares an empty string.
  EXPECT_TRUE(text.has_value());
  return text ? *text : std::string();
}

TEST(TomlDocument, WritesOneLinePerRootKeyWithInlineTables) {
  TomlTable root;
  root.push_back({"a", TomlValue{std::int64_t{-3}}});
  // The dot forces quotes around the key, since a bare b.c would mean key c inside table b.
  root.push_back({"b.c", TomlValue{TomlArray{TomlValue{true}, TomlValue{std::string("x")}}}});
  root.push_back({"t", TomlValue{TomlTable{{"k", TomlValue{TomlTable{}}}, {"", TomlValue{TomlArray{}}}}}});
  EXPECT_EQ(*write_toml_document(root),
            "a = -3\n\"b.c\" = [true, \"x\"]\nt = { k = {}, \"\" = [] }\n");
  EXPECT_EQ(*write_toml_document({}), "");
}

TEST(TomlDocument, EscapesStringsSoTheyReadBack) {
  TomlTable root{{"s", TomlValue{std::string("q\"b\\\t\n\r\b\f\x01\x7f é")}}};
  EXPECT_EQ(*write_toml_document(root), "s = \"q\\\"b\\\\\\t\\n\\r\\b\\f\\u0001\\u007F é\"\n");
}

TEST(TomlDocument, RefusesTextThatIsNotUtf8) {
  TomlTable root{{"s", TomlValue{std::string("\xff")}}};
  EXPECT_FALSE(write_toml_document(root).has_value());
  // 0xC3 opens a two-byte sequence that never finishes, so keys are checked as well as values.
  TomlTable bad_key{{"\xc3", TomlValue{true}}};
  EXPECT_FALSE(write_toml_document(bad_key).has_value());
}

TEST(ConfigToml, EmptyConfigIsTheEmptyText) { EXPECT_EQ(text_of(Config{}), ""); }

TEST(ConfigToml, LeavesUnsetOptionsOutAndKeepsPresentEmptyRecords) {
  Config config;
  config.schema = SchemaOverviewOptions{.enabled = false};
  EXPECT_EQ(text_of(config), "schema = { enabled = false }\n");

  config = Config{};
  config.format = FormatOptions{.rules = FormatRules{.line_width = 100}};
  // Even a default FilesOptions writes a line, because respect-ignore-files always has a value.
  // The expected lines follow the fixed root order, not the order of these assignments.
  config.files = FilesOptions{};
  config.lsp = LspOptions{.hover = LspHover{}};
  EXPECT_EQ(text_of(config),
            "files = { respect-ignore-files = true }\n"
            "format = { rules = { line-width = 100 } }\n"
            "lsp = { hover = {} }\n");
}

TEST(ConfigToml, WritesUnionsInTheFormTheyHold) {
  Config config;
  SchemaOverrideItem item{.targets = {"", "[*]"}};
  item.format = SchemaOverrideFormatOptions{.rules = SchemaOverrideFormatRules{
      .array_values_order = SchemaArrayValuesOrderRule{},
      .table_keys_order = TableKeysOrder::Schema}};
  // The two schema forms are told apart in the output by the root key, which only the second one
  // writes.
  config.schemas = std::vector<SchemaItem>{
      RootSchema{.path = "a.json", .include = {}},
      SubSchema{.root = "tool.x", .path = "b.json", .include = {"*.toml"}, .overrides = {{item}}}};
  CargoLspFeatureTree cargo_lsp;
  // The hover setting can hold a plain enabled switch in place of a feature tree, and it is
  // written as that switch.
  cargo_lsp.hover = EnabledOnly{.enabled = false};
  config.extensions = Extensions{
      .cargo = CargoExtensionFeatureTree{.lsp = cargo_lsp},
      .varno = EnabledOnly{.enabled = true}};
  EXPECT_EQ(text_of(config),
            "schemas = [{ path = \"a.json\", include = [] }, { root = \"tool.x\", path = "
            "\"b.json\", include = [\"*.toml\"], overrides = [{ targets = [\"\", \"[*]\"], format = "
            "{ rules = { array-values-order = {}, table-keys-order = \"schema\" } } }] }]\n"
            "extensions = { \"varno-toml/cargo\" = { lsp = { hover = { enabled = false } } }, "
            "\"varno-toml/varno\" = { enabled = true } }\n");
}

}  // namespace
}  // namespace varno::config
