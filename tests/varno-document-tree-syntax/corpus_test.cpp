// The document-tree corpus: every valid document builds without an error
// under its versions and prints as its hand-checked JSON; every invalid case
// gets its expected errors, from the parser or from the tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "document_json.hpp"
#include "tree_from_text.hpp"
#include "varno-document/tree_to_document.hpp"

namespace varno::document_tree {
namespace {

using text::TomlVersion;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, line endings included, since the parser and the
// JSON comparison both depend on them. A file that can't be opened reads as an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

fs::path data_root() {
  // getenv returns null for an unset variable, and a path can't be constructed from null.
  const char* data = std::getenv("VARNO_TEST_DATA");
  return data == nullptr ? fs::path() : fs::path(data) / "toml";
}

std::vector<fs::path> files_under(const fs::path& root, std::string_view extension) {
  std::vector<fs::path> files;
  if (root.empty() || !fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting makes runs and their failure output
  // repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Documents under a v1.0.0 directory are valid under every version; under a
// v1.1.0 directory, and elsewhere, only under v1.1.0.
std::vector<TomlVersion> versions_of(const fs::path& path) {
  // Whole path components are compared, so only a directory or file named exactly "v1.0.0" counts.
  for (const auto& part : path) {
    if (part == "v1.0.0") return {TomlVersion::V1_0_0, TomlVersion::V1_1_0};
  }
  return {TomlVersion::V1_1_0};
}

TEST(Corpus, ValidDocumentsBuildCleanAndPrintAsExpected) {
  const auto files = files_under(data_root() / "valid", ".toml");
  // files_under returns an empty list for a missing directory, so this floor makes a run without
  // its data fail instead of passing with nothing checked.
  ASSERT_GE(files.size(), 10u);
  std::size_t compared = 0;
  for (const fs::path& file : files) {
    const std::string text = read_file(file);
    // replace_extension changes the path it is called on, hence the copy.
    const fs::path expected_file = fs::path(file).replace_extension(".json");
    for (const TomlVersion version : versions_of(file)) {
      SCOPED_TRACE(file.string() + " under " + std::string(text::toml_version_text(version)));
      testing::Built built = testing::build(text, version);
      EXPECT_TRUE(built.parsed->errors.empty()) << built.parsed->errors.front();
      EXPECT_TRUE(built.tree.errors.empty()) << built.tree.errors.front();
      // A document without a JSON file is still checked for a clean build, but neither printed nor
      // counted.
      if (!built.parsed->errors.empty() || !built.tree.errors.empty() || !fs::exists(expected_file)) continue;
      const auto plain = document::into_document_table(std::move(*built.tree.root), version);
      EXPECT_EQ(testing::document_json(plain), read_file(expected_file));
      // Counted per version, so a v1.0.0 document with a JSON file adds two.
      ++compared;
    }
  }
  EXPECT_GE(compared, 10u);
}

struct InvalidCase {
  std::string where;
  std::vector<TomlVersion> versions;
  std::vector<std::string> expected;  // tree error codes, or {"parse"}
  std::string document;
};

std::vector<InvalidCase> read_cases(const fs::path& file) {
  std::vector<InvalidCase> cases;
  std::istringstream in(read_file(file));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.starts_with("--- ")) {
      InvalidCase next;
      next.where = file.filename().string() + ":" + std::to_string(number);
      std::istringstream words(line.substr(4));
      std::string versions;
      words >> versions;
      // "all" sets both versions; a word other than the three known ones leaves the list empty,
      // and the case then runs under no version.
      if (versions == "all" || versions == "v1.0.0") next.versions.push_back(TomlVersion::V1_0_0);
      if (versions == "all" || versions == "v1.1.0") next.versions.push_back(TomlVersion::V1_1_0);
      for (std::string code; words >> code;) next.expected.push_back(code);
      cases.push_back(std::move(next));
    } else if (!cases.empty()) {
      // getline strips the line break, so it is put back, and the document ends in one even if the
      // file does not. Lines before the first header belong to no case and are dropped.
      cases.back().document += line + "\n";
    }
  }
  return cases;
}

TEST(Corpus, InvalidCasesGetTheirErrors) {
  std::size_t count = 0;
  for (const fs::path& file : files_under(data_root() / "invalid", ".cases")) {
    for (const InvalidCase& c : read_cases(file)) {
      for (const TomlVersion version : c.versions) {
        SCOPED_TRACE(c.where + " under " + std::string(text::toml_version_text(version)) + "\n" + c.document);
        ++count;
        const testing::Built built = testing::build(c.document, version);
        // A refused parse settles such a case; the tree's errors are not compared.
        if (c.expected == std::vector<std::string>{"parse"}) {
          EXPECT_FALSE(built.parsed->errors.empty());
          continue;
        }
        EXPECT_TRUE(built.parsed->errors.empty()) << built.parsed->errors.front();
        // The whole list is compared, so a missing, extra or reordered code fails.
        EXPECT_EQ(built.error_codes(), c.expected);
      }
    }
  }
  EXPECT_GE(count, 100u);
}

// Every invalid document of the corpus, of this module and of the parser's,
// gets at least one error from parsing or building.
TEST(Corpus, InvalidDocumentsAllGetAnError) {
  for (const fs::path& file : files_under(data_root() / "invalid", ".toml")) {
    const testing::Built built = testing::build(read_file(file), TomlVersion::V1_1_0);
    EXPECT_FALSE(built.parsed->errors.empty() && built.tree.errors.empty()) << file;
  }
}

}  // namespace
}  // namespace varno::document_tree
