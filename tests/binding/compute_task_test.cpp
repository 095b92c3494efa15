#include "binding/compute_task.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varno::binding {
namespace {

Options with_config(ConfigOption config) { return Options{std::move(config), std::nullopt}; }

TEST(ComputeTask, LintOutputRecords) {
  auto linted = run_lint_task("a = 1\na = 2\n", "a.toml", with_config(false));
  ASSERT_TRUE(linted) << linted.error().message;
  const PackedDiagnostics& packed = linted->diagnostics;
  ASSERT_EQ(packed.size(), 1u);
  EXPECT_EQ(packed.numbers, (std::vector<std::uint32_t>{1, 0, 16, 1, 0, 1, 1, 0}));
  EXPECT_EQ(packed.messages, std::vector<std::string>{"duplicate key: a"});
  EXPECT_EQ(packed.strings, std::vector<std::string>{"duplicate-key"});
  auto clean = run_lint_task("a = 1\n", "a.toml", std::nullopt);
  ASSERT_TRUE(clean) << clean.error().message;
  EXPECT_TRUE(clean->diagnostics.empty());
}

// Codes go into the strings once; message ends count UTF-16 code units (two
// for a character beyond U+FFFF); a message that is not valid UTF-8 and every
// source file are strings of their own.
TEST(ComputeTask, DiagnosticsArePacked) {
  using document::DiagnosticLevel;
  const std::vector<lib::PositionedDiagnostic> diagnostics{
      {"duplicate-key", "key: \xE6\x97\xA5", std::nullopt, {0, 1}, {0, 2}, DiagnosticLevel::Error},
      {"tables-out-of-order", "\xF0\x9F\x98\x80!", std::string("a\xFF.toml"), {3, 0}, {4, 5},
       DiagnosticLevel::Warning},
      {"duplicate-key", "bad \xC3", std::nullopt, {5, 0}, {5, 1}, DiagnosticLevel::Error},
      {"duplicate-key", "", std::nullopt, {6, 0}, {6, 0}, DiagnosticLevel::Error},
  };
  const PackedDiagnostics packed = pack_diagnostics(diagnostics);
  EXPECT_EQ(packed.strings, (std::vector<std::string>{"duplicate-key", "a\xEF\xBF\xBD.toml",
                                                      "tables-out-of-order", "bad \xC3"}));
  EXPECT_EQ(packed.messages, std::vector<std::string>{"key: \xE6\x97\xA5\xF0\x9F\x98\x80!"});
  EXPECT_EQ(packed.numbers, (std::vector<std::uint32_t>{
                                1, 0, 6, 0, 1, 0, 2, 0,                //
                                0, 2, 9, 3, 0, 4, 5, 2,                //
                                1, 0, kOwnString | 3, 5, 0, 5, 1, 0,  //
                                1, 0, 9, 6, 0, 6, 0, 0}));
}

TEST(ComputeTask, FormatOfSourceWithParseErrorsIsNoFailure) {
  auto formatted = run_format_task("a = [", "a.toml", with_config(false));
  ASSERT_TRUE(formatted) << formatted.error().message;
  EXPECT_EQ(formatted->formatted, std::nullopt);
  ASSERT_FALSE(formatted->diagnostics.empty());
  EXPECT_EQ(formatted->diagnostics.numbers[kLevelField], 1u);  // an error
}

// A formatted text longer than the host's largest string is the request's
// failure, never a complaint about its arguments.
TEST(ComputeTask, FormattedTextTooLargeIsAGenericFailure) {
  auto formatted = run_format_task("a=1\nb=2\n", "a.toml", with_config(false), 11);
  ASSERT_FALSE(formatted);
  EXPECT_EQ(formatted.error(), (BindingError{kGenericFailure, "the formatted text is too large: it passes 11 bytes"}));
  EXPECT_TRUE(run_format_task("a=1\nb=2\n", "a.toml", with_config(false), 12));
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
