// The configuration search and the loading of files, in temporary directories.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "config/config_file.hpp"
#include "config/library_config.hpp"
#include "support/temporary_directory.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "p/q"); }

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

  test_support::TemporaryDirectory directory_{"varno-config"};
  const fs::path& root_ = directory_.path();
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

// A candidate that exists but does not load ends the search with an error
// naming it and saying why; the valid file farther up is not used.
TEST_F(ConfigFile, ProjectFilesThatDoNotLoadEndTheSearch) {
  write("p/varno.toml", kValid);
  const std::pair<const char*, std::string> cases[] = {
      {"p/q/.varno.toml", "failed to parse config file {}: expected value at line 1, column 16"},
      {"p/q/varno.toml", "failed to parse config file {}: unknown field `indent-widht`, expected"},
      {"p/q/.config/varno.toml",
       "failed to parse config file {}: invalid type: string \"4\", expected u8"},
      {"p/q/pyproject.toml", "failed to parse config file {}: invalid type: integer `5`, expected"},
      {"p/q/varno.toml", "failed to parse config file {}: duplicate key: a at line 2, column 1"},
      {"p/q/varno.toml", "failed to read config file {}: invalid UTF-8 at line 2, column 7"},
  };
  const char* texts[] = {
      kBroken,
      "[format.rules]\nindent-widht = 4\n",
      "[format.rules]\nindent-width = \"4\"\n",
      "[project]\nname = \"p\"\n[tool.varno]\nlint = 5\n",
      "a = 1\na = 2\n",
      "a = 1\nb = \"\xc3\xa9\xff\"\n",
  };
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const auto& [file, message] = cases[index];
    write(file, texts[index]);
    const auto result = find_config(root_ / "p/q", places());
    ASSERT_FALSE(result) << file;
    const std::string expected = fmt::format(fmt::runtime(message), (root_ / file).native());
    EXPECT_EQ(format_config_file_error(result.error()).substr(0, expected.size()), expected);
    fs::remove(root_ / file);
  }
  EXPECT_EQ(found("p/q").first, "p/varno.toml");
}

// A "pyproject.toml" without a varno table, or one that is not TOML, is another
// tool's file: the search goes on.
TEST_F(ConfigFile, ForeignPyprojectFilesArePassedOver) {
  write("p/varno.toml", kValid);
  for (const char* text : {"[tool.black]\nline-length = 88\n", "[project\n", "a = 1\na = 2\n",
                           "name = \"\xff\"\n", "[tool.varno]\nx = [\n"}) {
    write("p/q/pyproject.toml", text);
    EXPECT_EQ(found("p/q").first, "p/varno.toml") << text;
  }
  write("p/q/pyproject.toml", "[tool.varno]\n");
  EXPECT_EQ(found("p/q").first, "p/q/pyproject.toml");
}

// Only a regular file is a candidate: a FIFO is never opened for reading in a
// way that waits for a writer.
TEST_F(ConfigFile, WhatIsNotARegularFileIsAbsent) {
  write("p/varno.toml", kValid);
  ASSERT_EQ(::mkfifo((root_ / "p/q/.varno.toml").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", root_ / "p/q/varno.toml");
  fs::create_symlink(root_ / "nowhere", root_ / "p/q/pyproject.toml");
  ::alarm(20);  // a blocking open would hang here; the alarm ends the test instead
  EXPECT_EQ(found("p/q").first, "p/varno.toml");
  EXPECT_EQ(format_config_file_error(load_config_from_path(root_ / "p/q/.varno.toml").error()),
            "config file not found: " + (root_ / "p/q/.varno.toml").native());
  ::alarm(0);
}

// A file that opens but cannot be read is that file's reading failure.
TEST_F(ConfigFile, ReadErrorsNameTheFile) {
  write("p/varno.toml", kValid);
  fs::create_symlink("/proc/self/mem", root_ / "p/q/.varno.toml");
  const auto result = find_config(root_ / "p/q", places());
  ASSERT_FALSE(result);
  EXPECT_EQ(format_config_file_error(result.error()),
            "failed to read config file " + (root_ / "p/q/.varno.toml").native() +
                ": Input/output error");
}

// The walk builds its candidates as it goes up: a start 16,000 directories
// deep costs time and memory linear in its 32 KB. Looking at every candidate
// of such a path, the old way built 64,000 paths of 16 KB on average at once.
TEST_F(ConfigFile, DeepStartDirectory) {
  std::string deep = root_.native();
  for (int level = 0; level < 16'000; ++level) deep += "/a";
  const auto result = find_config(fs::path(deep), places());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->path, std::nullopt);
  // The trace watches only the directories the system can name.
  for (const auto& look : result->trace.looks) EXPECT_LT(look.directory_size, 4096u);
  EXPECT_FALSE(result->trace.looks.empty());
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
            "failed to parse config file " + (root_ / "xdg/varno/config.toml").native() +
                ": expected value at line 1, column 16");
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
            "failed to read config file " + path_of("p/binary/varno.toml") +
                ": invalid UTF-8 at line 1, column 6");
  EXPECT_EQ(error_text("p/broken/varno.toml"),
            "failed to parse config file " + path_of("p/broken/varno.toml") +
                ": expected value at line 1, column 16");
  EXPECT_EQ(error_text(std::string("p/other.toml\0/varno.toml", 24)),
            "config file not found: " + path_of("p/other.toml") + std::string("\0/varno.toml", 12));
}

TEST_F(ConfigFile, LibraryConfigSources) {
  EXPECT_EQ(load_library_config(ConfigText{kValid}, places())->path, fs::path("varno.toml"));
  EXPECT_EQ(format_config_file_error(load_library_config(ConfigText{kBroken}, places()).error()),
            "failed to parse config file varno.toml");
  const auto given = load_library_config(ConfigFileText{kValid, "/nowhere/x.toml"}, places());
  EXPECT_EQ(given->path, fs::path("/nowhere/x.toml"));
  EXPECT_EQ(given->config->toml_version, TomlVersion::V1_1_0);
}

}  // namespace
}  // namespace varno::config
