#include "varno-schema-store/schema_entry.hpp"

#include <gtest/gtest.h>

#include "support/test_directory.hpp"
#include <unistd.h>

#include <fstream>

#include "config/config_text.hpp"
#include "config/reading_defaults.hpp"
#include "support/scoped_env.hpp"

namespace varno::schema_store {
namespace {

namespace fs = std::filesystem;
using config::ArrayValuesOrder;
using config::SeverityLevel;
using config::TableKeysOrder;

config::Config read_config(std::string_view text) {
  auto config = config::parse_config_text(text);
  EXPECT_TRUE(config.has_value()) << text;
  return config ? *config : config::Config{};
}

class SchemaEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / ".config");
    env_.set("VARNO_CACHE_HOME", (root_ / "cache").native());
  }

  void write_catalog(const std::string& name, std::string_view text) { std::ofstream(root_ / name) << text; }

  ConfiguredSchemas load(std::string_view text, std::optional<fs::path> config_path = std::nullopt) {
    return load_configured_schemas(SchemaSources::create({}), read_config(text), config_path);
  }

  static std::vector<std::string> uris(const ConfiguredSchemas& loaded) {
    std::vector<std::string> out;
    for (const auto& entry : loaded.entries) out.push_back(entry.schema_uri.href());
    return out;
  }

  varno::testing::ScopedEnv env_;
  varno::testing::TestDirectory directory_{"varno-entries"};
  const fs::path& root_ = directory_.path();
};

TEST_F(SchemaEntries, ItemsInOrderThenCatalogEntriesForTomlFiles) {
  write_catalog("one.json", R"({"schemas": [
    {"name": "json only", "description": "", "fileMatch": ["a.json"], "url": "https://e.test/json.json"},
    {"name": "both", "description": "d", "fileMatch": ["b.json", "b.toml"], "url": "https://e.test/b.json"},
    {"name": "no patterns", "description": "", "url": "https://e.test/none.json"}]})");
  const auto loaded = load(R"(
[schema.catalog]
paths = ["one.json"]
[[schemas]]
path = "https://e.test/first.json"
include = ["*.toml"]
[[schemas]]
root = "tool.x"
path = "sub.json"
include = ["x.toml"]
[[schemas]]
path = "/abs/third.json"
include = ["y.toml"]
)",
                           root_ / ".config" / "varno.toml");
  ASSERT_FALSE(loaded.error) << loaded.error->message();
  EXPECT_EQ(loaded.config_dir, fs::canonical(root_));  // the parent of .config
  EXPECT_EQ(uris(loaded), (std::vector<std::string>{"https://e.test/first.json",
                                                    "file://" + fs::canonical(root_).native() + "/sub.json",
                                                    "file:///abs/third.json", "https://e.test/b.json"}));
  const auto& catalog_entry = loaded.entries[3];
  EXPECT_EQ(catalog_entry.include, (std::vector<std::string>{"b.json", "b.toml"}));
  EXPECT_EQ(catalog_entry.name, "both");
  EXPECT_EQ(catalog_entry.catalog_uri->href(), "file://" + fs::canonical(root_).native() + "/one.json");
  EXPECT_FALSE(catalog_entry.exclude);
  ASSERT_TRUE(loaded.entries[1].sub_root);
  EXPECT_EQ(loaded.entries[1].sub_root->size(), 2u);
}

TEST_F(SchemaEntries, WithoutAConfigurationFileRelativePathsAreLeftOut) {
  const auto loaded = load(R"(
schema.catalog.paths = []
[[schemas]]
path = "relative.json"
include = ["a.toml"]
)");
  EXPECT_FALSE(loaded.config_dir);
  EXPECT_TRUE(loaded.entries.empty());
}

TEST_F(SchemaEntries, CatalogSettings) {
  // Switched off: nothing is taken, not even the directory that only entries read.
  auto off = load("schema.enabled = false\n[[schemas]]\npath = \"https://e.test/s.json\"\ninclude = [\"a.toml\"]\n",
                  root_ / "varno.toml");
  EXPECT_TRUE(off.entries.empty());
  EXPECT_FALSE(off.config_dir);
  EXPECT_TRUE(load("schema.catalog.paths = []\n").entries.empty());
  // Without a schema table: the two default catalogs, the second from the cache.
  const auto defaults = load("");
  ASSERT_TRUE(defaults.error);
  EXPECT_EQ(defaults.error->message(),
            "failed to fetch catalog: https://www.schemastore.org/api/json/catalog.json, reason: No HTTP client "
            "feature enabled");
  EXPECT_EQ(uris(defaults), (std::vector<std::string>{"varno://www.schemastore.org/cargo.json",
                                                      "varno://www.schemastore.org/pyproject.json",
                                                      "varno://www.schemastore.org/varno.json"}));
  const auto seeded = cache::cache_file_path(root_ / "cache", *platform::Url::parse(config::default_catalog_paths()[1]));
  fs::create_directories(seeded->full().parent_path());
  std::ofstream(seeded->full()) << R"({"schemas": [{"name": "w", "description": "", "fileMatch": ["w.toml"],
                                     "url": "https://e.test/w.json"}]})";
  EXPECT_EQ(uris(load("")).size(), 4u);
}

TEST_F(SchemaEntries, ASecondCatalogFailingKeepsTheFirst) {
  write_catalog("a.json", R"({"schemas": [{"name": "a", "description": "", "fileMatch": ["a.toml"], "url": "https://e.test/a.json"}]})");
  write_catalog("c.json", R"({"schemas": [{"name": "c", "description": "", "fileMatch": ["c.toml"], "url": "https://e.test/c.json"}]})");
  const auto loaded = load("schema.catalog.paths = [\"a.json\", \"missing.json\", \"c.json\"]\n", root_ / "varno.toml");
  ASSERT_TRUE(loaded.error);
  EXPECT_EQ(loaded.error->message(), "catalog file not found: " + fs::canonical(root_).native() + "/missing.json");
  EXPECT_EQ(uris(loaded), (std::vector<std::string>{"https://e.test/a.json"}));
}

TEST_F(SchemaEntries, OverridesAndRules) {
  const auto loaded = load(R"(
schema.catalog.paths = []
[[schemas]]
path = "https://e.test/s.json"
include = ["a.toml"]
strict = false
toml-version = "v1.1.0"
format.rules.table-keys-order.enabled = false
lint.rules.deprecated = "error"
[[schemas.overrides]]
targets = ["tool.*", "bad[", "items[*]"]
lint.rules.deprecated = "off"
format.rules.table-keys-order = "version-sort"
format.rules.array-values-order.enabled = false
[[schemas]]
root = "not[valid"
path = "https://e.test/sub.json"
include = ["a.toml"]
)");
  ASSERT_EQ(loaded.entries.size(), 2u);
  const auto& entry = loaded.entries[0];
  EXPECT_EQ(entry.strict, false);
  EXPECT_EQ(entry.toml_version, config::TomlVersion::V1_1_0);
  EXPECT_EQ(entry.deprecated, SeverityLevel::Error);
  ASSERT_TRUE(entry.format_rules && entry.format_rules->table_keys_order);
  EXPECT_EQ(entry.format_rules->table_keys_order->enabled, false);
  const auto tool = *accessor::parse_pattern_accessor("tool.*");
  const auto items = *accessor::parse_pattern_accessor("items[*]");
  EXPECT_EQ(entry.overrides.deprecated,
            (std::vector<DeprecatedOverride>{{tool, SeverityLevel::Off}, {items, SeverityLevel::Off}}));
  EXPECT_EQ(entry.overrides.table_keys_order,
            (std::vector<OrderOverride<TableKeysOrder>>{{tool, false, TableKeysOrder::VersionSort},
                                                        {items, false, TableKeysOrder::VersionSort}}));
  EXPECT_EQ(entry.overrides.array_values_order,
            (std::vector<OrderOverride<ArrayValuesOrder>>{{tool, true, std::nullopt}, {items, true, std::nullopt}}));
  // A root that is no accessor pattern makes a root-schema entry.
  EXPECT_FALSE(loaded.entries[1].sub_root);
}

TEST(SchemaEntryGlobs, PatternsOfEntries) {
  const struct {
    const char* pattern;
    std::vector<const char*> matching;
    std::vector<const char*> other;
  } cases[] = {
      {"Cargo.toml", {"Cargo.toml", "a/b/Cargo.toml", "/abs/Cargo.toml"}, {"xCargo.toml", "Cargo.toml.bak"}},
      {"conf/*.toml", {"conf/a.toml", "conf/x/y/a.toml"}, {"a.toml", "other/conf/a.toml"}},
      {"/abs/*.toml", {"/abs/a.toml"}, {"abs/a.toml"}},
      {"varno/config.toml", {"varno/config.toml", "/home/u/.config/varno/config.toml"}, {"config.toml"}},
  };
  for (const auto& c : cases) {
    const auto globs = compile_globs({c.pattern});
    ASSERT_EQ(globs.size(), 1u) << c.pattern;
    for (const char* path : c.matching) EXPECT_TRUE(globs[0].matches(path)) << c.pattern << " ~ " << path;
    for (const char* path : c.other) EXPECT_FALSE(globs[0].matches(path)) << c.pattern << " ~ " << path;
  }
  EXPECT_EQ(compile_globs({"a**/x.toml", "ok.toml", "[x"}).size(), 1u);
}

}  // namespace
}  // namespace varno::schema_store
