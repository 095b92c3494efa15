// The candidate files of the configuration search and the places it looks.

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/config_file.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

// Runs the walk to its end and lists the candidates in the order in which they are offered.
// Nothing is created on disk, so the paths need not exist.
std::vector<std::string> candidate_texts(const std::optional<fs::path>& start,
                                         const ConfigSearchPlaces& places) {
  std::vector<std::string> texts;
  ConfigCandidateWalk walk(start, places);
  while (const auto candidate = walk.next()) {
    // Any level other than Project and User is printed as "system".
    const char* level = candidate->level == ConfigLevel::Project ? "project"
                        : candidate->level == ConfigLevel::User  ? "user"
                                                                 : "system";
    texts.push_back(std::string(level) + " " + std::string(candidate->path));
  }
  return texts;
}

TEST(ConfigSearch, CandidatesPerDirectoryUpToTheRootThenUserAndSystem) {
  ConfigSearchPlaces places{.xdg_config_home = "/x", .home = "/h", .system_dir = "/etc/varno"};
  // Four names per directory, nearest directory first: /p/q, /p and / give 12 project candidates.
  // The XDG file comes before the one under the home directory, and the system file is last, which
  // makes 15. The order is the precedence, since a search that takes the first usable file stops
  // there.
  EXPECT_EQ(candidate_texts("/p/q", places),
            (std::vector<std::string>{
                "project /p/q/.varno.toml", "project /p/q/varno.toml",
                "project /p/q/.config/varno.toml", "project /p/q/pyproject.toml",
                "project /p/.varno.toml", "project /p/varno.toml", "project /p/.config/varno.toml",
                "project /p/pyproject.toml", "project /.varno.toml", "project /varno.toml",
                "project /.config/varno.toml", "project /pyproject.toml",
                "user /x/varno/config.toml", "user /h/.config/varno/config.toml",
                "system /etc/varno/config.toml"}));
}

TEST(ConfigSearch, RelativeStartEndsAtTheCurrentDirectory) {
  ConfigSearchPlaces places{.system_dir = "/s"};
  // The parent of "a" is the empty path, whose candidates are bare names in the current directory.
  // The walk stops there and does not climb above it: 4 + 4 project files and the system file make
  // 9.
  EXPECT_EQ(candidate_texts("a", places),
            (std::vector<std::string>{"project a/.varno.toml", "project a/varno.toml",
                                      "project a/.config/varno.toml", "project a/pyproject.toml",
                                      "project .varno.toml", "project varno.toml",
                                      "project .config/varno.toml", "project pyproject.toml",
                                      "system /s/config.toml"}));
  // Without a start directory there are no project candidates at all.
  EXPECT_EQ(candidate_texts(std::nullopt, places),
            std::vector<std::string>{"system /s/config.toml"});
  // An empty XDG_CONFIG_HOME makes the user candidate a relative path.
  EXPECT_EQ(candidate_texts(std::nullopt, {.xdg_config_home = "", .system_dir = "/s"}),
            (std::vector<std::string>{"user varno/config.toml", "system /s/config.toml"}));
}

TEST(ConfigSearch, PlacesFromTheEnvironment) {
  // Each case runs in a child process, so the test's own environment stays as it is.
  const auto places_with = [](const char* xdg, const char* home) {
    // A null pointer means the variable is not set, which must be kept apart from a variable set
    // to the empty text.
    if (xdg) setenv("XDG_CONFIG_HOME", xdg, 1); else unsetenv("XDG_CONFIG_HOME");
    if (home) setenv("HOME", home, 1); else unsetenv("HOME");
    return ConfigSearchPlaces::from_environment();
  };
  // The child can report only through its exit code, so the checks are folded into one condition:
  // 0 when they hold, 1 otherwise. The two variables follow different rules: an empty
  // XDG_CONFIG_HOME is kept as an empty path, while an empty HOME counts as unset.
  EXPECT_EXIT(
      {
        const auto places = places_with("", "");
        std::exit(places.xdg_config_home == fs::path("") && !places.home &&
                          places.system_dir == "/etc/varno"
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        const auto places = places_with(nullptr, "/home/u");
        std::exit(!places.xdg_config_home && places.home == fs::path("/home/u") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        const auto places = places_with("\xff", nullptr);  // not UTF-8: unset
        std::exit(!places.xdg_config_home && !places.home ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ConfigSearch, BaseDirectory) {
  // Only a file named varno.toml directly inside .config belongs to the directory above it. For
  // other names in .config the base is .config itself, so /p/.config/.varno.toml gives /p/.config.
  EXPECT_EQ(config_base_dir("/p/.config/varno.toml"), fs::path("/p"));
  EXPECT_EQ(config_base_dir("/p/.config/.varno.toml"), fs::path("/p/.config"));
  EXPECT_EQ(config_base_dir("/p/.config/config.toml"), fs::path("/p/.config"));
  // For relative paths the base can be the empty path, which is still a result. Only a path
  // without a parent to go to, such as "/", gives none.
  EXPECT_EQ(config_base_dir(".config/varno.toml"), fs::path(""));
  EXPECT_EQ(config_base_dir("varno.toml"), fs::path(""));
  EXPECT_EQ(config_base_dir("/"), std::nullopt);
}

TEST(ConfigSearch, FileErrorTexts) {
  using Kind = ConfigFileError::Kind;
  const std::pair<Kind, const char*> cases[] = {
      {Kind::UnsupportedUri, "unsupported config uri: /p/x"},
      {Kind::UriParseFailed, "failed to parse config uri: /p/x"},
      {Kind::NotFound, "config file not found: /p/x"},
      {Kind::ReadFailed, "failed to read config file /p/x"},
      {Kind::ParseFailed, "failed to parse config file /p/x"},
      {Kind::Unsupported, "unsupported config file: /p/x"},
  };
  for (const auto& [kind, text] : cases) {
    // Only the kind and the path are set, so the text ends after the path, with no cause following
    // it.
    EXPECT_EQ(format_config_file_error({kind, "/p/x"}), text);
  }
}

}  // namespace
}  // namespace varno::config
