// Over a corpus of valid TOML 1.0.0 and 1.1.0 documents (tests/data/format/corpus
// and tests/data/toml/valid), under rule sets that switch every rule away from
// its default: the output parses, holds the same data and comments, and is a
// fixed point.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format_check.hpp"

namespace varno::format {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<fs::path> corpus_files() {
  std::vector<fs::path> files;
  const char* data = std::getenv("VARNO_TEST_DATA");
  if (data == nullptr) return files;
  for (const char* directory : {"format/corpus", "toml/valid"}) {
    for (const auto& file : fs::recursive_directory_iterator(fs::path(data) / directory)) {
      if (file.path().extension() == ".toml") files.push_back(file.path());
    }
  }
  return files;
}

TEST(Corpus, EveryDocumentKeepsItsDataAndComments) {
  const auto files = corpus_files();
  ASSERT_GE(files.size(), 8u);
  for (const fs::path& file : files) {
    const std::string text = read_file(file);
    for (const text::TomlVersion version : {text::TomlVersion::V1_0_0, text::TomlVersion::V1_1_0}) {
      for (const auto& [name, rules] : testing::rule_sets()) {
        const testing::FormatCheck check = testing::check_formatting(text, rules, version);
        for (const std::string& problem : check.problems) {
          ADD_FAILURE() << file << " (" << name << ", " << text::toml_version_text(version) << "): " << problem;
        }
      }
    }
  }
}

// 128 sub-tables, each under the one before, indented with their key-values,
// and arrays nested 128 deep that their last commas put on several lines: the
// innermost value is 256 levels deep. The indentation stops at 255 levels
// instead of wrapping round to none.
TEST(DeepDocuments, IndentationSaturatesAt255Levels) {
  std::string text;
  std::string header = "a";
  for (int table = 0; table < 128; ++table, header += ".a") text += "[" + header + "]\n";
  std::string array = "1";
  for (int level = 0; level < 128; ++level) array = "[" + array + ",]";
  text += "k = " + array + "\n";

  config::FormatRules rules;
  rules.indent_sub_tables = true;
  rules.indent_table_key_value_pairs = true;
  rules.indent_width = 1;
  const testing::FormatCheck check = testing::check_formatting(text, rules, text::TomlVersion::V1_0_0);
  for (const std::string& problem : check.problems) ADD_FAILURE() << problem;
  EXPECT_NE(check.formatted.find("\n" + std::string(255, ' ') + "1,\n"), std::string::npos);
  EXPECT_EQ(check.formatted.find(std::string(256, ' ')), std::string::npos);
}

}  // namespace
}  // namespace varno::format
