// The written forms of a configuration read back to the configuration.

#include <gtest/gtest.h>

#include "config/config_json.hpp"
#include "config/config_toml.hpp"
#include "config/document_reader.hpp"
#include "config/json_reader.hpp"
#include "random_config.hpp"

namespace varno::config {
namespace {

// Sets the seeds at 0 to 399, and the seed printed with a failure is the number to give
// RandomConfig to build the failing config again.
constexpr unsigned kSamples = 400;

// The TOML document as the plain document that parsing its text gives.
document::DocumentValue to_document(const TomlValue& value) {
  using namespace document;
  // Holds one overload for each kind of TOML value, which std::visit picks by the alternative
  // held. A kind added to the variant needs an overload here, or it may fail to compile or convert
  // to a neighbouring type.
  struct Convert {
    DocumentValue operator()(const std::string& text) const { return DocumentValue(DocumentString{text}); }
    DocumentValue operator()(std::int64_t integer) const { return DocumentValue(DocumentInteger{integer}); }
    DocumentValue operator()(bool boolean) const { return DocumentValue(boolean); }
    DocumentValue operator()(const TomlArray& array) const {
      DocumentArray converted;
      for (const auto& element : array) converted.values.push_back(to_document(element));
      return DocumentValue(std::move(converted));
    }
    DocumentValue operator()(const TomlTable& table) const {
      // Nested tables come back here through to_document, so the root and the tables below it all
      // get the same kind.
      DocumentTable converted(DocumentTableKind::InlineTable);
      for (const auto& [key, entry] : table) converted.insert(key, to_document(entry));
      return DocumentValue(std::move(converted));
    }
  };
  return std::visit(Convert{}, value.value);
}

TEST(RoundTrip, JsonFormReadsBackToTheSameConfig) {
  for (unsigned seed = 0; seed < kSamples; ++seed) {
    const auto config = testing::RandomConfig(seed, /*as_read_from_toml=*/false).make();
    const auto read = config_from_json(config_to_json(config));
    // The streamed read.error() is evaluated just when the assertion fails, which is when there is
    // an error to read. ASSERT ends the test there, before *read is used without a value.
    ASSERT_TRUE(read.has_value()) << "seed " << seed << ": " << read.error();
    ASSERT_EQ(*read, config) << "seed " << seed;
  }
}

TEST(RoundTrip, TomlFormAndJsonFormReadAlike) {
  for (unsigned seed = 0; seed < kSamples; ++seed) {
    const auto config = testing::RandomConfig(seed, /*as_read_from_toml=*/true).make();
    // The table is converted directly and its text is not parsed, so this checks the config's TOML
    // structure against the reader. The text writer is only asked to succeed, further down.
    const auto from_toml = read_config_value(to_document(TomlValue{config_to_toml_table(config)}));
    ASSERT_TRUE(from_toml.has_value()) << "seed " << seed << ": " << from_toml.error();
    ASSERT_EQ(*from_toml, config) << "seed " << seed;
    ASSERT_TRUE(write_toml_document(config_to_toml_table(config)).has_value()) << "seed " << seed;
    const auto from_json = config_from_json(config_to_json(config));
    // Since *from_toml already equals config, equality here ties the JSON reading to the same
    // config as well.
    ASSERT_EQ(*from_json, *from_toml) << "seed " << seed;
  }
}

TEST(ConfigJson, EveryMemberAtItsPlace) {
  // Unset members are written as null in a fixed order, whereas the TOML form leaves them out.
  EXPECT_EQ(platform::json_text(config_to_json(Config{})),
            R"({"toml-version":null,"files":null,"format":null,"lint":null,"lsp":null,)"
            R"("schema":null,"schemas":null,"overrides":null,"extensions":null})");
  Config config;
  // The present but empty exclude list gives [], the unset include gives null, and
  // respect-ignore-files shows its default of true.
  config.files = FilesOptions{.exclude = TextList{}};
  // A record that is present without content keeps its place: hover gives {} while its unset
  // siblings give null.
  config.extensions = Extensions{.pelu_sql = PeluSqlExtensionFeatureTree{},
                                 .varno = VarnoExtensionFeatureTree{.lsp = VarnoLspFeatureTree{
                                     .hover = VarnoHoverFeatureTree{}}}};
  config.schemas = std::vector<SchemaItem>{SubSchema{.root = "r", .path = "p", .include = {"i"}}};
  EXPECT_EQ(platform::json_text(config_to_json(config)),
            R"({"toml-version":null,"files":{"include":null,"exclude":[],"respect-ignore-files":true},)"
            R"("format":null,"lint":null,"lsp":null,"schema":null,)"
            R"("schemas":[{"root":"r","path":"p","include":["i"],"exclude":null,"strict":null,)"
            R"("format":null,"lint":null,"overrides":null}],"overrides":null,)"
            R"("extensions":{"varno-toml/cargo":null,"varno-toml/pelu-sql":{"lsp":null},)"
            R"("varno-toml/pyproject":null,"varno-toml/varno":{"lsp":{"completion":null,)"
            R"("document-link":null,"goto-definition":null,"hover":{}}}}})");
}

}  // namespace
}  // namespace varno::config
