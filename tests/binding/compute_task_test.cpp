#include "binding/compute_task.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "config/library_config.hpp"
#include "varno-lib/lint.hpp"

namespace varno::binding {
namespace {

Options with_config(ConfigOption config) { return Options{std::move(config), std::nullopt}; }

TEST(ComputeTask, LintOutputRecords) {
  auto linted = run_lint_task("a = 1\na = 2\n", "a.toml", with_config(false));
  ASSERT_TRUE(linted) << linted.error().message;
  const PackedDiagnostics& packed = linted->diagnostics;
  ASSERT_EQ(packed.size(), 1u);
  EXPECT_EQ(packed.numbers, (std::vector<std::uint32_t>{0, 16, 1, 0, 1, 1}));
  EXPECT_EQ(packed.messages, std::vector<std::string>{"duplicate key: a"});
  EXPECT_EQ(packed.strings, std::vector<std::string>{"duplicate-key"});
  EXPECT_EQ(packed.heads, (std::vector<std::uint32_t>{1, 0, 0}));
  auto clean = run_lint_task("a = 1\n", "a.toml", std::nullopt);
  ASSERT_TRUE(clean) << clean.error().message;
  EXPECT_TRUE(clean->diagnostics.empty());
}

// Codes and source files go into the strings once; message ends count UTF-16
// code units (two for a character beyond U+FFFF); a message that is not valid
// UTF-8 is a string of its own.
TEST(ComputeTask, DiagnosticsArePacked) {
  using document::DiagnosticLevel;
  const std::vector<lib::PositionedDiagnostic> diagnostics{
      {"duplicate-key", "key: \xE6\x97\xA5", std::nullopt, {0, 1}, {0, 2}, DiagnosticLevel::Error},
      {"tables-out-of-order", "\xF0\x9F\x98\x80!", std::string("a\xFF.toml"), {3, 0}, {4, 5},
       DiagnosticLevel::Warning},
      {"duplicate-key", "bad \xC3", std::nullopt, {5, 0}, {5, 1}, DiagnosticLevel::Error},
      {"duplicate-key", "", std::nullopt, {6, 0}, {6, 0}, DiagnosticLevel::Error},
      {"tables-out-of-order", "x", std::string("a\xFF.toml"), {7, 0}, {7, 1}, DiagnosticLevel::Warning},
  };
  const PackedDiagnostics packed = pack_diagnostics(diagnostics);
  EXPECT_EQ(packed.strings, (std::vector<std::string>{"duplicate-key", "a\xEF\xBF\xBD.toml",
                                                      "tables-out-of-order", "bad \xC3"}));
  EXPECT_EQ(packed.messages, std::vector<std::string>{"key: \xE6\x97\xA5\xF0\x9F\x98\x80!x"});
  EXPECT_EQ(packed.numbers, (std::vector<std::uint32_t>{
                                0, 6, 0, 1, 0, 2,                //
                                1, 9, 3, 0, 4, 5,                //
                                0, kOwnString | 3, 5, 0, 5, 1,  //
                                0, 9, 6, 0, 6, 0,                //
                                1, 10, 7, 0, 7, 1}));
  // Diagnostics of one level, code and source file share their head.
  EXPECT_EQ(packed.heads, (std::vector<std::uint32_t>{1, 0, 0, 0, 2, 2}));
}

// The findings of a packing, read back as index.js reads them: level, code,
// message, the four positions and the source file of each.
using Unpacked = std::tuple<std::uint32_t, std::string, std::string, std::uint32_t, std::uint32_t,
                            std::uint32_t, std::uint32_t, std::string>;

std::vector<Unpacked> unpack(const PackedDiagnostics& packed) {
  // Byte offsets of each UTF-16 end in a piece: messages are cut by code units.
  const auto byte_at = [](const std::string& piece, std::uint32_t units) {
    std::size_t at = 0;
    for (std::uint32_t counted = 0; at < piece.size() && counted < units; ++at) {
      const auto byte = static_cast<unsigned char>(piece[at]);
      if ((byte & 0xC0) != 0x80) counted += byte >= 0xF0 ? 2 : 1;
    }
    while (at < piece.size() && (static_cast<unsigned char>(piece[at]) & 0xC0) == 0x80) ++at;
    return at;
  };
  std::vector<Unpacked> found;
  std::size_t piece = 0;
  std::uint32_t from = 0;
  for (std::size_t at = 0; at < packed.numbers.size(); at += kDiagnosticFields) {
    const std::uint32_t* fields = packed.numbers.data() + at;
    std::string message;
    if (fields[kMessageField] >= kOwnString) {
      message = packed.strings.at(fields[kMessageField] - kOwnString);
    } else {
      if (fields[kMessageField] < from) {
        ++piece;
        from = 0;
      }
      const std::string& text = packed.messages.at(piece);
      const std::size_t begin = byte_at(text, from);
      message = text.substr(begin, byte_at(text, fields[kMessageField]) - begin);
      from = fields[kMessageField];
    }
    const std::uint32_t* head = packed.heads.data() + std::size_t{fields[kHeadField]} * kHeadFields;
    found.emplace_back(head[kLevelField], packed.strings.at(head[kCodeField]), message, fields[kStartLineField],
                       fields[kStartColumnField], fields[kEndLineField], fields[kEndColumnField],
                       head[kSourceFileField] == 0 ? "-" : packed.strings.at(head[kSourceFileField] - 1));
  }
  return found;
}

// Packed straight from a run's findings, they read back as the positioned
// findings of the same run do: rule findings between the parse errors and
// the tree's, in document order or not, at either level, on lines with
// characters of more than one byte.
TEST(ComputeTask, LintFindingsPackAsTheirPositionedForm) {
  // As the binding runs them: without schemas.
  const std::string plain = "[schema]\nenabled = false\n";
  const std::string rules_as_errors = plain + "[lint.rules]\ntables-out-of-order = \"error\"\n";
  const std::vector<std::pair<std::string, std::string>> cases{
      {plain, "[b]\n[a]\n[b.c]\n[a.d]\n"},
      {plain, "[b]\n[a]\n[b.c]\nx = =\n"},
      {plain, "a.b = 1\nc = 1\na.d = 1\n\"\xE6\x97\xA5\" = 1\n\"\xE6\x97\xA5\" = 2\n"},
      {plain, "[b]\n[a]\n[\"\xF0\x9F\x98\x80\"]\n[b.c]\nk = [1 2]\nt = {x = 1,}\n"},
      {plain, "[b]\n[a]\n[b.c]\nk = 1\nk = 2\n"},
      {rules_as_errors, "[b]\n[a]\n[b.c]\nk = 1\nk = 2\n"},
      {plain, "a = 1\n"},
  };
  for (const auto& [config, source] : cases) {
    SCOPED_TRACE(source);
    lib::LintFindings findings;
    auto found = lib::lint_document_findings(config::ConfigText{config}, source, "a.toml", findings);
    auto positioned = lib::lint_document(config::ConfigText{config}, source, "a.toml");
    ASSERT_TRUE(found) << found.error().message;
    ASSERT_TRUE(positioned) << positioned.error().message;
    EXPECT_EQ(unpack(pack_lint_findings(findings)), unpack(pack_diagnostics(*positioned)));
    EXPECT_TRUE(findings.empty());
  }
}

TEST(ComputeTask, FormatOfSourceWithParseErrorsIsNoFailure) {
  auto formatted = run_format_task("a = [", "a.toml", with_config(false));
  ASSERT_TRUE(formatted) << formatted.error().message;
  EXPECT_EQ(formatted->formatted, std::nullopt);
  ASSERT_FALSE(formatted->diagnostics.empty());
  EXPECT_EQ(formatted->diagnostics.heads[kLevelField], 1u);  // an error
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
