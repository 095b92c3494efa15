#include "binding/compute_task.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::binding {
namespace {

Options with_config(ConfigOption config) { return Options{std::move(config), std::nullopt}; }

TEST(ComputeTask, LintOutputRecords) {
  auto linted = run_lint_task("a = 1\na = 2\n", "a.toml", with_config(false));
  ASSERT_TRUE(linted) << linted.error().message;
  ASSERT_EQ(linted->diagnostics.size(), 1u);
  EXPECT_EQ(linted->diagnostics[0],
            (JsDiagnostic{"error", "duplicate-key", "duplicate key: a", std::nullopt, 1, 0, 1, 1}));
  auto clean = run_lint_task("a = 1\n", "a.toml", std::nullopt);
  ASSERT_TRUE(clean) << clean.error().message;
  EXPECT_TRUE(clean->diagnostics.empty());
}

TEST(ComputeTask, FormatOfSourceWithParseErrorsIsNoFailure) {
  auto formatted = run_format_task("a = [", "a.toml", with_config(false));
  ASSERT_TRUE(formatted) << formatted.error().message;
  EXPECT_EQ(formatted->formatted, std::nullopt);
  ASSERT_FALSE(formatted->diagnostics.empty());
  EXPECT_EQ(formatted->diagnostics[0].level, "error");
}

TEST(ComputeTask, FormattingSwitchedOffGivesTheSourceBack) {
  const std::string config = "[[overrides]]\nfiles.include = [\"*.toml\"]\nformat.enabled = false\n";
  auto formatted = run_format_task("a=1\n  b   =  2", "a.toml", with_config(config));
  ASSERT_TRUE(formatted) << formatted.error().message;
  EXPECT_EQ(formatted->formatted, "a=1\n  b   =  2");
}

TEST(ComputeTask, FailuresAreGeneric) {
  auto refused = run_lint_task("a = 1\n", "a.toml", with_config(true));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().status, "GenericFailure");
  auto unreadable = run_format_task("a = 1\n", "a.toml", with_config(std::string("format = 5\n")));
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(),
            (BindingError{"GenericFailure", "invalid type: integer `5`, expected struct FormatOptions"}));
}

}  // namespace
}  // namespace varno::binding
