// Golden orderings: every tests/data/editor/<case>.in.toml is formatted by the
// library format operation, under the configuration text of <case>.config.toml
// when there is one, and compared with <case>.out.toml. A case names its
// schema, from tests/data/editor/schemas, with a "#:schema" comment. Each output must also
// keep the data up to the reordering and every comment, and be a fixed point.
// VARNO_UPDATE_GOLDEN=1 rewrites the .out.toml files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ordering_check.hpp"
#include "support/test_files.hpp"

namespace varno::editor {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;

TEST(EditorGolden, EveryCaseOrdersAsWritten) {
  const fs::path data = test_support::test_data_directory();
  ASSERT_FALSE(data.empty());
  const bool update = std::getenv("VARNO_UPDATE_GOLDEN") != nullptr;
  int cases = 0;
  for (const auto& file : fs::directory_iterator(data / "editor")) {
    const std::string name = file.path().filename().string();
    if (!name.ends_with(".in.toml")) continue;
    ++cases;
    const std::string stem = name.substr(0, name.size() - std::string(".in.toml").size());
    const fs::path directory = file.path().parent_path();
    const fs::path config_path = directory / (stem + ".config.toml");
    const std::string config = fs::exists(config_path) ? read_file(config_path) : "";
    const text::TomlVersion version =
        config.find("v1.1.0") != std::string::npos ? text::TomlVersion::V1_1_0 : text::TomlVersion::V1_0_0;

    const testing::OrderingCheck check = testing::check_ordering(read_file(file.path()), config, version, file.path().string());
    for (const std::string& problem : check.problems) ADD_FAILURE() << name << ": " << problem;
    const fs::path expected = directory / (stem + ".out.toml");
    if (update) {
      std::ofstream(expected, std::ios::binary) << check.formatted;
    } else {
      EXPECT_EQ(check.formatted, read_file(expected)) << name;
    }
  }
  EXPECT_GE(cases, 10);
}

}  // namespace
}  // namespace varno::editor
