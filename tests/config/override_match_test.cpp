// Which `overrides` entry applies to a document path, in temporary directories.

#include "config/override_match.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temporary_directory.hpp"

namespace varno::config {
namespace {

namespace fs = std::filesystem;

// Lays out empty files in a fresh directory: a project p with two possible configuration files,
// and a file beside p that lies outside the base of both. The files must exist because an existing
// path is resolved before matching; their contents play no part.
class OverrideMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"p/.config/varno.toml", "p/varno.toml", "p/src/a.toml",
                             "p/src/b.toml", "p/src/deep/c.toml", "elsewhere/a.toml"}) {
      // An output stream creates a file but not its directories, so the parent must come first.
      fs::create_directories((root_ / file).parent_path());
      std::ofstream(root_ / file) << "";
    }
  }

  static OverrideItem entry(TextList include, std::optional<TextList> exclude = std::nullopt) {
    return OverrideItem{.files = {.include = std::move(include), .exclude = std::move(exclude)}};
  }

  test_support::TemporaryDirectory directory_{"varno-override"};
  // Bound to a path held by directory_, so it has to be declared after it: members are initialised
  // in declaration order.
  const fs::path& root_ = directory_.path();
};

TEST_F(OverrideMatch, PathRelativeToTheConfigurationBase) {
  const auto config = root_ / "p/.config/varno.toml";  // governs p
  EXPECT_TRUE(override_matches_path(root_ / "p/src/a.toml", config, entry({"src/*.toml"})));
  // A single star stops at a slash, so src/deep/c.toml needs the double star of the next check.
  EXPECT_FALSE(override_matches_path(root_ / "p/src/deep/c.toml", config, entry({"src/*.toml"})));
  EXPECT_TRUE(override_matches_path(root_ / "p/src/deep/c.toml", config, entry({"src/**/*.toml"})));
  EXPECT_TRUE(override_matches_path(root_ / "p/src/a.toml", config, entry({"x", "**/a.toml"})));
  EXPECT_FALSE(override_matches_path(root_ / "p/src/a.toml", config, entry({})));
}

TEST_F(OverrideMatch, ExcludeIsTriedAfterAnIncludeMatches) {
  const auto config = root_ / "p/varno.toml";
  EXPECT_FALSE(override_matches_path(root_ / "p/src/a.toml", config,
                                     entry({"src/*.toml"}, TextList{"src/a.toml"})));
  EXPECT_TRUE(override_matches_path(root_ / "p/src/b.toml", config,
                                    entry({"src/*.toml"}, TextList{"src/a.toml"})));
}

TEST_F(OverrideMatch, OutsideTheBaseTheWholePathIsMatched) {
  const auto config = root_ / "p/varno.toml";
  // Made canonical because the path itself serves as a pattern below, and a temporary directory
  // may be reached through a link.
  const auto outside = fs::canonical(root_ / "elsewhere/a.toml");
  EXPECT_FALSE(override_matches_path(outside, config, entry({"elsewhere/a.toml"})));
  EXPECT_TRUE(override_matches_path(outside, config, entry({outside.native()})));
  EXPECT_TRUE(override_matches_path(outside, std::nullopt, entry({"/**/elsewhere/*.toml"})));
}

TEST_F(OverrideMatch, SymbolicLinksAreResolved) {
  fs::create_directory_symlink(root_ / "p/src", root_ / "link");
  // Resolved, link/a.toml is p/src/a.toml and so src/a.toml from the base; unresolved, it would
  // lie outside p and fail.
  EXPECT_TRUE(override_matches_path(root_ / "link/a.toml", root_ / "p/varno.toml",
                                    entry({"src/a.toml"})));
}

TEST_F(OverrideMatch, PathsThatDoNotExistAreMatchedAsGiven) {
  EXPECT_TRUE(override_matches_path("src/new.toml", root_ / "p/varno.toml", entry({"src/*.toml"})));
  EXPECT_TRUE(override_matches_path("src/new.toml", fs::path("/nowhere/varno.toml"),
                                    entry({"src/*.toml"})));
  // A text configuration is taken to come from "varno.toml": with no such file in
  // the current directory its base is the current directory's empty path.
  EXPECT_TRUE(override_matches_path("src/new.toml", fs::path("varno.toml"), entry({"src/*.toml"})));
}

TEST_F(OverrideMatch, TextConfigurationInTheCurrentDirectory) {
  const auto project = root_ / "p";
  // The block runs in a child process, so changing the current directory does not disturb the
  // other tests. Its exit code carries the result back.
  EXPECT_EXIT(
      {
        fs::current_path(project);  // holds a varno.toml
        const bool relative = override_matches_path(project / "src/a.toml", fs::path("varno.toml"),
                                                    entry({"src/a.toml"}));
        std::exit(relative ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace varno::config
