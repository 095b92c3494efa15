// Whole documents: valid TOML lints without errors under its version, and the
// deepest and largest documents lint on a small stack.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "lint_support.hpp"
#include "support/small_stack.hpp"

namespace varno::linter {
namespace {

using text::TomlVersion;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LintCorpus, ValidDocumentsHaveNoErrors) {
  const char* data = std::getenv("VARNO_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::pair<const char*, TomlVersion> directories[] = {{"toml/valid/v1.0.0", TomlVersion::V1_0_0},
                                                             {"toml/valid/v1.1.0", TomlVersion::V1_1_0}};
  int documents = 0;
  for (const auto& [directory, version] : directories) {
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(data) / directory)) {
      if (file.path().extension() != ".toml") continue;
      const std::string source = read_file(file.path());
      for (const auto& finding : testing::lint(source, version)) {
        EXPECT_NE(finding.level, document::DiagnosticLevel::Error)
            << file.path() << ": " << testing::describe(source, finding);
      }
      ++documents;
    }
  }
  EXPECT_GT(documents, 0);
}

std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(LintCorpus, DeepAndLargeDocuments) {
  test_support::run_on_small_stack([] {
    // Nesting at the parser's limit, with a missing comma at the bottom.
    const std::string arrays = "a = " + repeated("[", 127) + "[1 2]" + repeated("]", 127) + "\n";
    EXPECT_EQ(testing::lint(arrays).size(), 1u);
    const std::string tables = "a = " + repeated("{ b = [", 64) + "1" + repeated("] }", 64) + "\n";
    EXPECT_TRUE(testing::lint(tables).empty());
    // Far beyond it, and a 1 MB dotted key.
    EXPECT_NO_THROW(testing::lint("a = " + repeated("[", 1 << 20) + "\n"));
    EXPECT_NO_THROW(testing::lint("a = " + repeated("{ b = ", 1 << 18) + "\n"));
    EXPECT_NO_THROW(testing::lint("a" + repeated(".a", 1 << 19) + " = 1\n"));
    // Directive contents are documents of their own.
    EXPECT_NO_THROW(testing::lint("# varno: a = " + repeated("[", 1 << 16) + "\n\n[t]\n"));
    EXPECT_NO_THROW(testing::lint("# varno: a" + repeated(".a", 1 << 16) + " = 1\n\n[t]\n"));
  });
}

TEST(LintCorpus, ManyScatteredItems) {
  // 200,000 scattered key-values and 100,000 scattered headers.
  std::string keys;
  for (int i = 0; i < 100000; ++i) keys += fmt::format("a{}.x = 1\nb.x = 2\n", i);
  EXPECT_EQ(testing::lint(keys).size(), 100000u);
  std::string headers;
  for (int i = 0; i < 50000; ++i) headers += fmt::format("[a.t{0}]\n[b{0}]\n", i);
  EXPECT_EQ(testing::lint(headers).size(), 50000u);
}

}  // namespace
}  // namespace varno::linter
