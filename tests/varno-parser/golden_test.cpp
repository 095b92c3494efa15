// Golden tape dumps: each tests/data/parser/NAME.toml is parsed and its dump
// compared with NAME.tape. They pin where the grammar puts line breaks, comments
// and whitespace and how it recovers, which the formatter, the linter and the
// syntax views rely on. VARNO_UPDATE_GOLDEN=1 rewrites the .tape files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tape_check.hpp"
#include "varno-parser/parsed.hpp"

namespace varno::parser {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(GoldenTapes, MatchTheirDumps) {
  const char* data = std::getenv("VARNO_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const bool update = std::getenv("VARNO_UPDATE_GOLDEN") != nullptr;
  int checked = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(data) / "parser")) {
    if (file.path().extension() != ".toml") continue;
    const std::string text = read_file(file.path());
    const Parsed parsed = parse(text);
    const auto problems = testing::check_tape(parsed, text);
    EXPECT_TRUE(problems.empty()) << file.path() << ": " << problems.front();
    const std::string dump = testing::dump_tape(parsed);
    std::filesystem::path golden = file.path();
    golden.replace_extension(".tape");
    if (update) {
      std::ofstream(golden, std::ios::binary) << dump;
    } else {
      EXPECT_EQ(dump, read_file(golden)) << golden;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace varno::parser
