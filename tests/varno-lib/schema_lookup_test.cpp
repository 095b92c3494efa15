// The library operations with schemas switched on: the built-in catalog gives
// Cargo manifests and Python project files their built-in schemas, configured
// `schemas` entries apply by path, and a `#:schema` comment that fails is a
// warning after which the path decides. A schema shows in the TOML version it
// sets: `t = 12:30` reads only under v1.1.0; the document-tree error it gives
// otherwise is not an error found before validation, which still runs.

#include <gtest/gtest.h>

#include "support/test_directory.hpp"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "varno-lib/format.hpp"
#include "varno-lib/lint.hpp"
#include "varno-schema-store/schema/resolution_memo.hpp"
#include "varno-validator/validate/validation_run.hpp"

namespace varno::lib {
namespace {

namespace fs = std::filesystem;

class SchemaLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(root_ / "v1.1.json") << R"({"x-varno-toml-version": "v1.1.0", "additionalProperties": true})";
  }

  // The codes of a lint of `source` at `name` under a configuration file in root_.
  std::vector<std::string> codes(const std::string& config, const std::string& source, const std::string& name) {
    auto linted = lint_document(config::ConfigFileText{config, root_ / "varno.toml"}, source, (root_ / name).native());
    EXPECT_TRUE(linted) << linted.error().message;
    std::vector<std::string> out;
    if (linted) {
      for (const auto& diagnostic : *linted) out.push_back(diagnostic.code);
    }
    return out;
  }

  varno::testing::TestDirectory directory_{"varno-lib-schemas"};
  const fs::path& root_ = directory_.path();
};

TEST_F(SchemaLookup, TheBuiltInCatalogNamesTheSchemasOfManifests) {
  const std::string v1_1 = "toml-version = \"v1.1.0\"\n";
  const std::string time = "t = 12:30\n";
  EXPECT_EQ(codes(v1_1, time, "other.toml"), std::vector<std::string>{});
  // The built-in Cargo and Python project schemas hold their documents to v1.0.0.
  EXPECT_EQ(codes(v1_1, time, "Cargo.toml"),
            (std::vector<std::string>{"parse-local-time-error", "table-strict-additional-keys", "table-key-required",
                                      "table-key-required"}));
  EXPECT_EQ(codes(v1_1, time, "sub/pyproject.toml"),
            (std::vector<std::string>{"parse-local-time-error", "key-not-allowed"}));
  // Switched off, only the document's own comment counts.
  EXPECT_EQ(codes(v1_1 + "schema.enabled = false\n", time, "Cargo.toml"), std::vector<std::string>{});
}

TEST_F(SchemaLookup, ConfiguredEntriesApplyByPath) {
  const std::string entry = "[[schemas]]\npath = \"v1.1.json\"\ninclude = [\"special.toml\"]\n";
  EXPECT_EQ(codes(entry, "t = 12:30\n", "special.toml"), std::vector<std::string>{});
  EXPECT_EQ(codes(entry, "t = 12:30\n", "plain.toml"), std::vector<std::string>{"parse-local-time-error"});
  // A comment whose schema fails is one warning; the path's entry still applies.
  EXPECT_EQ(codes(entry, "#:schema ./missing.json\nt = 12:30\n", "special.toml"),
            std::vector<std::string>{"schema-resolution"});
  // The comment's schema takes the root, but the version stays the one the
  // entries would have given the path; without an entry the comment's counts.
  std::ofstream(root_ / "v1.0.json") << R"({"x-varno-toml-version": "v1.0.0", "additionalProperties": true})";
  EXPECT_EQ(codes(entry, "#:schema ./v1.0.json\nt = 12:30\n", "special.toml"), std::vector<std::string>{});
  EXPECT_EQ(codes("toml-version = \"v1.1.0\"\n", "#:schema ./v1.0.json\nt = 12:30\n", "plain.toml"),
            std::vector<std::string>{"parse-local-time-error"});
}

TEST_F(SchemaLookup, ACatalogThatFailsFailsTheOperation) {
  const std::string config = "schema.catalog.paths = [\"missing-catalog.json\"]\n";
  auto linted = lint_document(config::ConfigFileText{config, root_ / "varno.toml"}, "a = 1\n", "a.toml");
  ASSERT_FALSE(linted);
  EXPECT_EQ(linted.error(), (EntryError{EntryError::Kind::SchemaStore,
                                        "catalog file not found: " + (root_ / "missing-catalog.json").native()}));
  auto formatted = format_document(config::ConfigFileText{config, root_ / "varno.toml"}, "a = 1\n", "a.toml");
  ASSERT_FALSE(formatted);
  EXPECT_EQ(formatted.error().kind, EntryError::Kind::SchemaStore);
}

TEST_F(SchemaLookup, FormatDropsAFailingComment) {
  const std::string entry = "[[schemas]]\npath = \"v1.1.json\"\ninclude = [\"special.toml\"]\n";
  auto formatted = format_document(config::ConfigFileText{entry, root_ / "varno.toml"}, "t = {a = 1,}\n",
                                   (root_ / "special.toml").native());
  ASSERT_TRUE(formatted);
  EXPECT_EQ(formatted->formatted, "t = {\n  a = 1,\n}\n");  // laid out under v1.1.0
  formatted = format_document(config::ConfigFileText{entry, root_ / "varno.toml"}, "#:schema ./missing.json\na=1\n",
                              (root_ / "special.toml").native());
  ASSERT_TRUE(formatted);
  EXPECT_TRUE(formatted->diagnostics.empty());
}

// The level of a finding on a deprecated value: the schema entry's override
// for the value's path, else the entry's rules, else the configuration's
// `schema.lint.rules`, else warn.
TEST_F(SchemaLookup, DeprecatedLevelsFromTheEntryThenTheConfiguration) {
  std::ofstream(root_ / "old.json") << R"({"$schema": "https://json-schema.org/draft/2020-12/schema",
    "additionalProperties": true,
    "properties": {"a": {"deprecated": true}, "b": {"deprecated": true}}})";
  const std::string entry = "[[schemas]]\npath = \"old.json\"\ninclude = [\"doc.toml\"]\n";
  const std::string fallback = "[schema.lint.rules]\ndeprecated = \"error\"\n";
  const auto levels = [&](const std::string& config) {
    auto linted = lint_document(config::ConfigFileText{config, root_ / "varno.toml"}, "a = 1\nb = 2\n",
                                (root_ / "doc.toml").native());
    std::vector<std::string> out;
    if (linted) {
      for (const auto& d : *linted) out.push_back(d.code + " " + std::string(document::diagnostic_level_text(d.level)));
    }
    return out;
  };
  using Levels = std::vector<std::string>;
  EXPECT_EQ(levels(entry), (Levels{"deprecated warning", "deprecated warning"}));
  EXPECT_EQ(levels(fallback + entry), (Levels{"deprecated error", "deprecated error"}));
  const std::string own = entry + "lint.rules.deprecated = \"warn\"\n";
  EXPECT_EQ(levels(fallback + own), (Levels{"deprecated warning", "deprecated warning"}));
  const std::string by_path = "[[schemas.overrides]]\ntargets = [\"b\"]\nlint.rules.deprecated = \"off\"\n";
  EXPECT_EQ(levels(fallback + own + by_path), (Levels{"deprecated warning"}));
}

// What runs resolve in a built-in schema, and which of its schemas stay in
// force for a value's type, is kept on their thread for the runs that
// follow: linting a manifest again adds nothing, and the findings of a
// faulty manifest stay the same whatever was linted before it.
TEST_F(SchemaLookup, RunsOnOneThreadShareWhatTheyResolveInBuiltInSchemas) {
  const std::string head = "#:schema varno://www.schemastore.org/cargo.json\n";
  const std::string good = head +
                           "[package]\nname = \"a\"\nversion = \"0.1.0\"\nedition = \"2021\"\n\n"
                           "[dependencies]\nserde = { version = \"1\", features = [\"derive\"] }\n";
  const std::string bad = head +
                          "[package]\nname = 5\nversion = \"0.1.0\"\nedition = \"1999\"\n\n"
                          "[dependencies]\nserde = { version = 1 }\n";
  const auto findings = [&](const std::string& source) {
    auto linted = lint_document(config::ConfigText{""}, source, (root_ / "x.toml").native());
    EXPECT_TRUE(linted) << linted.error().message;
    std::vector<std::string> out;
    if (linted) {
      for (const auto& found : *linted) {
        out.push_back(found.code + " " + std::to_string(found.start.line) + ":" +
                      std::to_string(found.start.column) + " " + found.message);
      }
    }
    return out;
  };
  const std::vector<std::string> expected{
      "type-mismatch 2:7 expected a value of type String, but found Integer",
      "enum 4:10 the value must be one of [\"2015\", \"2018\", \"2021\", \"2024\"], but found \"1999\"",
      "type-mismatch 7:20 expected a value of type String, but found Integer"};
  EXPECT_EQ(findings(bad), expected);
  EXPECT_EQ(findings(good), std::vector<std::string>{});
  const std::size_t kept = schema::ResolutionMemo::thread_answer_count();
  const std::size_t staying = validate::ValidationRun::thread_staying_count();
  EXPECT_GT(kept, 0u);
  EXPECT_GT(staying, 0u);
  EXPECT_EQ(findings(good), std::vector<std::string>{});
  EXPECT_EQ(findings(bad), expected);
  EXPECT_EQ(schema::ResolutionMemo::thread_answer_count(), kept);
  EXPECT_EQ(validate::ValidationRun::thread_staying_count(), staying);
}

}  // namespace
}  // namespace varno::lib
