// The schema's orders switched on and off by the configuration: the global
// `[schema]` switches, a `[[schemas]]` entry's own switches, and overrides
// that target one table or array of the entry's documents.

#include <gtest/gtest.h>

#include <string>

#include "support/test_files.hpp"
#include "varno-lib/format.hpp"

namespace varno::editor {
namespace {

namespace fs = std::filesystem;

// `source` formatted as "doc.toml" beside the editor's schemas, under a
// configuration that gives it the package schema (and no catalog) and then
// `settings`.
std::string formatted(const std::string& settings, const std::string& source) {
  const fs::path data = test_support::test_data_directory() / "editor";
  const std::string config =
      "schema.catalog.paths = []\n[[schemas]]\npath = \"schemas/package.json\"\ninclude = [\"doc.toml\"]\n" + settings;
  auto result = lib::format_document(config::ConfigFileText{config, data / "varno.toml"}, source,
                                     (data / "doc.toml").string());
  if (!result) return "<error " + result.error().message + ">";
  if (!result->formatted) return "<no output>";
  return *result->formatted;
}

TEST(SchemaOrderSettings, SwitchesAndOverridesDecide) {
  const std::string source = "[package]\nauthors = [\"b\", \"a\"]\nname = \"n\"\n";
  const std::string schema_order = "[package]\nname = \"n\"\nauthors = [\"a\", \"b\"]\n";
  const struct {
    std::string settings;
    std::string expected;
  } cases[] = {
      {"", schema_order},
      // The entry's own switches.
      {"format.rules.table-keys-order.enabled = false\n", "[package]\nauthors = [\"a\", \"b\"]\nname = \"n\"\n"},
      {"format.rules.array-values-order.enabled = false\n", "[package]\nname = \"n\"\nauthors = [\"b\", \"a\"]\n"},
      // The global switches, which the entry's would replace.
      {"[schema.format.rules]\ntable-keys-order.enabled = false\narray-values-order.enabled = false\n", source},
      // An override targeting the table: its order, or the rule off.
      {"[[schemas.overrides]]\ntargets = [\"package\"]\nformat.rules.table-keys-order = \"descending\"\n",
       "[package]\nname = \"n\"\nauthors = [\"a\", \"b\"]\n"},
      {"[[schemas.overrides]]\ntargets = [\"package\"]\nformat.rules.table-keys-order.enabled = false\n",
       "[package]\nauthors = [\"a\", \"b\"]\nname = \"n\"\n"},
      {"[[schemas.overrides]]\ntargets = [\"package.authors\"]\nformat.rules.array-values-order = \"descending\"\n",
       "[package]\nname = \"n\"\nauthors = [\"b\", \"a\"]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatted(c.settings, source), c.expected) << c.settings;
}

}  // namespace
}  // namespace varno::editor
