// A byte-order mark that opens a document is not content: no finding comes
// from it under either TOML version, and formatting keeps it first without
// changing anything else. A U+FEFF anywhere else is an ordinary character.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "varno-lib/format.hpp"
#include "varno-lib/lint.hpp"

namespace varno::lib {
namespace {

const std::string kMark = "\xEF\xBB\xBF";
const std::string kV1_0 = "toml-version = \"v1.0.0\"\n";
const std::string kV1_1 = "toml-version = \"v1.1.0\"\n";

std::vector<std::string> lint_codes(const std::string& config, const std::string& source) {
  auto linted = lint_document(config::ConfigText{config}, source, "a.toml");
  EXPECT_TRUE(linted) << linted.error().message;
  std::vector<std::string> codes;
  if (linted) {
    for (const PositionedDiagnostic& diagnostic : *linted) codes.push_back(diagnostic.code);
  }
  return codes;
}

std::optional<std::string> formatted(const std::string& config, const std::string& source) {
  auto output = format_document(config::ConfigText{config}, source, "a.toml");
  EXPECT_TRUE(output) << output.error().message;
  return output ? output->formatted : std::nullopt;
}

TEST(ByteOrderMark, LeadingMarkIsNoContentUnderEitherVersion) {
  const struct {
    std::string source;
    std::vector<std::string> codes;  // the same under both versions
  } cases[] = {
      {kMark, {}},
      {kMark + "# comment\n", {}},
      {kMark + "[package]\nname = \"x\"\n", {}},
      {kMark + "a = 1\n", {}},
      {kMark + " \ta = 1\n", {}},
      // The key is "a", so the second definition is a duplicate.
      {kMark + "a=1\na=2\n", {"duplicate-key"}},
      {kMark + "[[a]]\n[a.b]\n", {}},
  };
  for (const std::string& config : {kV1_0, kV1_1}) {
    for (const auto& c : cases) EXPECT_EQ(lint_codes(config, c.source), c.codes) << config << c.source;
  }
}

TEST(ByteOrderMark, MarkElsewhereIsAnOrdinaryCharacter) {
  // A second mark is the first character of a bare key: non-ASCII bare keys
  // are accepted under v1.1.0 only.
  EXPECT_EQ(lint_codes(kV1_0, kMark + kMark + "a = 1\n"), std::vector<std::string>{"parse-string-error"});
  EXPECT_EQ(lint_codes(kV1_1, kMark + kMark + "a = 1\n"), std::vector<std::string>{});
  EXPECT_EQ(lint_codes(kV1_1, kMark + kMark + "a = 1\na = 2\n"), std::vector<std::string>{});
  EXPECT_EQ(lint_codes(kV1_0, "a = 1 " + kMark + "\n"), std::vector<std::string>{"expected-line-break"});
  EXPECT_EQ(lint_codes(kV1_0, "a = \"" + kMark + "\"\n"), std::vector<std::string>{});
}

TEST(ByteOrderMark, FormattingKeepsItFirstAndChangesNothingElse) {
  const std::string sources[] = {
      "",
      "# comment\n",
      "a=1\n[t]\nb=[1,2]   # x\n",
      "  a = 1\r\nb = 2",
  };
  for (const std::string& config : {kV1_0, kV1_1}) {
    for (const std::string& source : sources) {
      const auto plain = formatted(config, source);
      ASSERT_TRUE(plain) << source;
      EXPECT_EQ(formatted(config, kMark + source), kMark + *plain) << source;
      // Formatting stays a fixed point with the mark in place.
      EXPECT_EQ(formatted(config, kMark + *plain), kMark + *plain) << source;
    }
  }
  // Under a line width the mark takes no column of the first line.
  const std::string narrow = "format.rules.line-width = 10\n";
  EXPECT_EQ(formatted(narrow, kMark + "a = [1, 2]\n"), kMark + "a = [1, 2]\n");
}

}  // namespace
}  // namespace varno::lib
