// The configuration search and the loading of files, in temporary directories.

#include <gtest/gtest.h>

#include <fstream>

#include "config/config_file.hpp"
#include "config/library_config.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("varno-config-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "p/q");
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const fs::path& relative, std::string_view text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }

  // No user files and an empty system directory of the test's own.
  ConfigSearchPlaces places() const { return {.system_dir = root_ / "etc"}; }

  // The file the search settles on, relative to the test root, and its level.
  std::pair<std::string, ConfigLevel> found(const fs::path& start) {
    auto result = find_config(root_ / start, places());
    EXPECT_TRUE(result.has_value());
    if (!result) return {"(error)", ConfigLevel::None};
    if (!result->path) return {"", result->level};
    return {fs::relative(*result->path, root_).native(), result->level};
  }

  fs::path root_;
};

constexpr const char* kValid = "toml-version = \"v1.1.0\"\n";
constexpr const char* kBroken = "toml-version = \n";

TEST_F(ConfigFile, OrderOfTheCandidatesInOneDirectory) {
  write("p/varno.toml", kValid);
  write("p/.varno.toml", kValid);
  write("p/.config/varno.toml", kValid);
  EXPECT_EQ(found("p"), std::pair(std::string("p/.varno.toml"), ConfigLevel::Project));
  fs::remove(root_ / "p/.varno.toml");
  EXPECT_EQ(found("p").first, "p/varno.toml");
  fs::remove(root_ / "p/varno.toml");
  EXPECT_EQ(found("p").first, "p/.config/varno.toml");
}

TEST_F(ConfigFile, BrokenAndEmptyProjectFilesArePassedOver) {
  write("p/.varno.toml", kBroken);
  write("p/varno.toml", kValid);
  EXPECT_EQ(found("p").first, "p/varno.toml");

  write("p/q/pyproject.toml", "[tool.black]\nline-length = 88\n");
  EXPECT_EQ(found("p/q").first, "p/varno.toml");
  write("p/q/pyproject.toml", "[tool.varno]\n");
  EXPECT_EQ(found("p/q").first, "p/q/pyproject.toml");
}

TEST_F(ConfigFile, DirectoriesAreNoCandidates) {
  fs::create_directories(root_ / "p/q/varno.toml");
  write("p/varno.toml", kValid);
  EXPECT_EQ(found("p/q").first, "p/varno.toml");
}

TEST_F(ConfigFile, UserAndSystemFiles) {
  auto with_user = places();
  with_user.xdg_config_home = root_ / "xdg";
  with_user.home = root_ / "home";
  write("etc/config.toml", kValid);
  auto result = find_config(root_ / "p", with_user);
  EXPECT_EQ(result->level, ConfigLevel::System);
  EXPECT_EQ(result->path, root_ / "etc/config.toml");

  write("home/.config/varno/config.toml", kValid);
  EXPECT_EQ(find_config(root_ / "p", with_user)->path, root_ / "home/.config/varno/config.toml");
  write("xdg/varno/config.toml", kValid);
  result = find_config(root_ / "p", with_user);
  EXPECT_EQ(result->level, ConfigLevel::User);
  EXPECT_EQ(result->path, root_ / "xdg/varno/config.toml");

  // A user file that exists but does not load ends the search with its error.
  write("xdg/varno/config.toml", kBroken);
  EXPECT_EQ(format_config_file_error(find_config(root_ / "p", with_user).error()),
            "failed to parse config file " + (root_ / "xdg/varno/config.toml").native());
}

TEST_F(ConfigFile, DefaultsWhenNothingIsFound) {
  const auto result = find_config(root_ / "p/q", places());
  EXPECT_EQ(result->config, Config{});
  EXPECT_EQ(result->path, std::nullopt);
  EXPECT_EQ(result->level, ConfigLevel::None);
}

TEST_F(ConfigFile, LoadingErrors) {
  const auto error_text = [&](const fs::path& relative) {
    const auto loaded = load_config_from_path(root_ / relative);
    return loaded ? std::string("(loaded)") : format_config_file_error(loaded.error());
  };
  const auto path_of = [&](const char* relative) { return (root_ / relative).native(); };
  write("p/other.toml", kValid);
  write("p/binary/varno.toml", "a = \"\xff\"\n");
  write("p/broken/varno.toml", kBroken);
  EXPECT_EQ(error_text("p/none.toml"), "config file not found: " + path_of("p/none.toml"));
  EXPECT_EQ(error_text("p"), "config file not found: " + path_of("p"));
  EXPECT_EQ(error_text("p/other.toml"), "unsupported config file: " + path_of("p/other.toml"));
  EXPECT_EQ(error_text("p/binary/varno.toml"),
            "failed to read config file " + path_of("p/binary/varno.toml"));
  EXPECT_EQ(error_text("p/broken/varno.toml"),
            "failed to parse config file " + path_of("p/broken/varno.toml"));
  EXPECT_EQ(error_text(std::string("p/other.toml\0/varno.toml", 24)),
            "config file not found: " + path_of("p/other.toml") + std::string("\0/varno.toml", 12));
}

TEST_F(ConfigFile, LibraryConfigSources) {
  EXPECT_EQ(load_library_config(ConfigText{kValid}, places())->path, fs::path("varno.toml"));
  EXPECT_EQ(format_config_file_error(load_library_config(ConfigText{kBroken}, places()).error()),
            "failed to parse config file varno.toml");
  const auto given = load_library_config(ConfigFileText{kValid, "/nowhere/x.toml"}, places());
  EXPECT_EQ(given->path, fs::path("/nowhere/x.toml"));
  EXPECT_EQ(given->config.toml_version, TomlVersion::V1_1_0);
}

}  // namespace
}  // namespace varno::config
