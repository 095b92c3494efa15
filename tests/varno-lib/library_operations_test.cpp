/*
 * Runs the lint and format operations from configuration text and source to findings or formatted
 * text, then tests the setup helpers that choose an override entry, merge lint rules and settle
 * the TOML version. An operation has two levels of outcome: an entry error when it cannot run, for
 * example on a bad configuration, and otherwise a result that may itself hold findings. Small
 * helpers reduce the results to codes or text, so that most tests are tables of configuration,
 * source and expectation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "varno-lib/format.hpp"
#include "varno-lib/lint.hpp"
#include "varno-lib/setup.hpp"

namespace varno::lib {
namespace {

using config::ConfigFileText;
using config::ConfigText;

// Keeps the order and any repeats, so comparing the lists also checks the sequence of findings.
std::vector<std::string> codes(const std::vector<PositionedDiagnostic>& diagnostics) {
  std::vector<std::string> result;
  for (const PositionedDiagnostic& diagnostic : diagnostics) result.push_back(diagnostic.code);
  return result;
}

// Uses EXPECT because ASSERT cannot return from a function with a value. The error is read only
// when the expectation fails, as the message operands are not evaluated otherwise; the placeholder
// code then keeps a failed run from looking like one without findings.
std::vector<std::string> lint_codes(std::string config, std::string source,
                                    std::string path = "a.toml") {
  auto linted = lint_document(ConfigText{std::move(config)}, std::move(source), std::move(path));
  EXPECT_TRUE(linted) << linted.error().message;
  return linted ? codes(*linted) : std::vector<std::string>{"<failed>"};
}

// The document tree reports only when nothing before it is an error, and it is
// built under the configured TOML version.
TEST(LintDocument, DocumentTreeFindingsAfterTheParse) {
  // The sources that depend on the version appear twice, without and with this setting: the \e
  // escape and a time without seconds are errors by default and accepted under v1.1.0.
  const std::string v1_1 = "toml-version = \"v1.1.0\"\n";
  const struct {
    std::string config;
    std::string source;
    std::vector<std::string> codes;
  } cases[] = {
      {"", "", {}},
      {"", "a = 1\nb = \"x\"\n", {}},
      {"", "a = 1\na = 2\n", {"duplicate-key"}},
      {"", "[t]\n[t]\n", {"conflict-table"}},
      // A parse error keeps the document tree from reporting.
      {"", "a = 1\na = 2\nb = [\n", {"expected-bracket-end"}},
      {"", "s = \"\\e\"\n", {"parse-string-error"}},
      {v1_1, "s = \"\\e\"\n", {}},
      {"", "t = 12:30\n", {"parse-local-time-error"}},
      {v1_1, "t = 12:30\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(lint_codes(c.config, c.source), c.codes) << c.source;
}

TEST(LintDocument, FindingsCarryLinesAndGraphemeColumns) {
  auto linted = lint_document(ConfigText{""}, "x = 1\n\"日本\" = 1\n\"日本\" = 2\n", "a.toml");
  ASSERT_TRUE(linted);
  ASSERT_EQ(linted->size(), 1u);
  const PositionedDiagnostic& duplicate = (*linted)[0];
  EXPECT_EQ(duplicate.message, "duplicate key: 日本");
  EXPECT_EQ(duplicate.level, document::DiagnosticLevel::Error);
  EXPECT_EQ(duplicate.start, (text::LineColumn{2, 0}));
  EXPECT_EQ(duplicate.end, (text::LineColumn{2, 4}));
}

// The pattern is relative to the folder of the configuration file: with /project/varno.toml it
// covers /project/gen/x.toml but not /project/x.toml.
const std::string kGeneratedOff =
    "[[overrides]]\nfiles.include = [\"gen/*.toml\"]\nformat.enabled = false\nlint.enabled = false\n";

// The source does not parse on purpose, so an empty result can come only from the switch; the
// second path shows the same text being reported.
TEST(LintDocument, OverrideEntrySwitchesLintingOff) {
  const auto lint_at = [](std::string path) {
    auto linted = lint_document(ConfigFileText{kGeneratedOff, "/project/varno.toml"}, "a = [",
                                std::move(path));
    EXPECT_TRUE(linted);
    return codes(*linted);
  };
  EXPECT_EQ(lint_at("/project/gen/x.toml"), std::vector<std::string>{});
  EXPECT_EQ(lint_at("/project/x.toml"), std::vector<std::string>{"expected-bracket-end"});
}

// The sources are one that does not parse, one that formatting would change and an empty one. Each
// must come back byte for byte, without even a final line break added.
TEST(FormatDocument, OverrideEntrySwitchesFormattingOff) {
  for (const std::string source : {"a = [", "a=1\n  b   =  2", ""}) {
    auto formatted = format_document(ConfigFileText{kGeneratedOff, "/project/varno.toml"}, source,
                                     "/project/gen/x.toml");
    ASSERT_TRUE(formatted);
    EXPECT_EQ(formatted->formatted, source);
    EXPECT_TRUE(formatted->diagnostics.empty());
  }
}

// Broken source is not an entry error: the operation succeeds, and its result carries findings in
// place of text.
TEST(FormatDocument, ParseErrorsGiveDiagnosticsAndNoText) {
  auto formatted = format_document(ConfigText{""}, "a = 1\nb = [\n", "a.toml");
  ASSERT_TRUE(formatted);
  EXPECT_EQ(formatted->formatted, std::nullopt);
  EXPECT_EQ(codes(formatted->diagnostics), std::vector<std::string>{"expected-bracket-end"});
  EXPECT_EQ(formatted->diagnostics[0].start, (text::LineColumn{2, 0}));
}

// The configuration gets a path so that override patterns have a folder to start from. A missing
// text and a failed operation both return nullopt, but the failed one also fails the test here.
std::optional<std::string> formatted_text(std::string config, std::string source, std::string path = "a.toml") {
  auto formatted = format_document(ConfigFileText{std::move(config), "/project/varno.toml"}, std::move(source),
                                   std::move(path));
  EXPECT_TRUE(formatted) << formatted.error().message;
  return formatted ? formatted->formatted : std::nullopt;
}

// The layout runs under the configured rules with the matching entry's rules
// laid over them field by field, the TOML version in force and the source's
// line ending.
TEST(FormatDocument, LayoutUnderTheRulesVersionAndLineEndingInForce) {
  // The entry sets only the comma width. For a file under wide/ that value drops from 2 to 0 while
  // the bracket width of 1 still comes from the base rules.
  const std::string rules =
      "[format.rules]\narray-bracket-space-width = 1\narray-comma-space-width = 2\n"
      "[[overrides]]\nfiles.include = [\"wide/*.toml\"]\nformat.rules.array-comma-space-width = 0\n";
  EXPECT_EQ(formatted_text(rules, "a=[1,2]", "/project/a.toml"), "a = [ 1,  2 ]\n");
  EXPECT_EQ(formatted_text(rules, "a=[1,2]", "/project/wide/a.toml"), "a = [ 1,2 ]\n");

  // The source has no final line break, so the one that is added shows which ending was chosen: CR
  // LF taken over from the source, or LF when the rule demands it. The empty source stays empty.
  EXPECT_EQ(formatted_text("", "a = 1\r\nb = 2"), "a = 1\r\nb = 2\r\n");
  EXPECT_EQ(formatted_text("format.rules.line-ending = \"lf\"\n", "a = 1\r\nb = 2"), "a = 1\nb = 2\n");
  EXPECT_EQ(formatted_text("", ""), "");

  // A last comma puts an inline table on several lines only under v1.1.0.
  EXPECT_EQ(formatted_text("", "t = {a = 1,}"), "t = { a = 1 }\n");
  EXPECT_EQ(formatted_text("toml-version = \"v1.1.0\"\n", "t = {a = 1,}"), "t = {\n  a = 1,\n}\n");
}

// A layout can write far more than its source; past the caller's limit the
// operation fails instead of building the text.
TEST(FormatDocument, OutputPastTheLimitIsTooLarge) {
  const auto format_within = [](std::string config, std::string source, std::size_t limit) {
    return format_document(ConfigText{std::move(config)}, std::move(source), "a.toml", limit);
  };
  // The limit counts the whole text: line endings and a byte-order mark too.
  for (const std::string source : {"a=1", "\xEF\xBB\xBF" "a=1"}) {
    // Formatting adds two spaces and a line feed: 3 bytes become 6, or 6 become 9 with the mark.
    const std::size_t size = source.size() + 3;  // "a = 1\n"
    // A limit equal to the output size still passes. The substr keeps whatever stood before the
    // last three bytes, so the mark or nothing.
    EXPECT_EQ(format_within("", source, size)->formatted, source.substr(0, source.size() - 3) + "a = 1\n");
    // One byte less must fail, and the message names the limit, not the size of the text.
    const auto over = format_within("", source, size - 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), (EntryError{EntryError::Kind::OutputTooLarge,
                                        "the formatted text is too large: it passes " + std::to_string(size - 1) +
                                            " bytes"}));
  }
  // 127 nested arrays of a few elements, each element on a line of its own
  // indented by up to 127 * 255 spaces: megabytes from a few hundred bytes.
  std::string nested = "1,2,3";
  // Each step wraps what is there in an array and puts a small array beside it: the first gives
  // [1,2,3],[1] and the second [[1,2,3],[1]],[2]. After 126 steps the outer brackets added below
  // make 127 levels.
  for (int depth = 1; depth < 127; ++depth) nested = "[" + nested + "]," + "[" + std::to_string(depth) + "]";
  const std::string amplifying = "a = [" + nested + "]\n";
  const std::string wide = "format.rules.indent-width = 255\nformat.rules.line-width = 1\n";
  const auto stopped = format_within(wide, amplifying, 1 << 16);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().kind, EntryError::Kind::OutputTooLarge);
  // The same source fits within the same limit under the default rules, so it was the wide layout
  // that passed it, not the source.
  EXPECT_TRUE(format_within("", amplifying, 1 << 16));
}

// The head directives: their findings follow the parse errors, their version
// holds over the configuration's, and switching linting off counts only while
// nothing has been found.
TEST(LintDocument, HeadDirectives) {
  const std::string v1_1 = "toml-version = \"v1.1.0\"\n";
  // Alone this hides the duplicate key but not a parse error. When a second directive has a
  // finding of its own, the switch no longer counts, and the duplicate is reported beside it.
  const std::string off = "#:varno lint.disabled = true\n";
  const struct {
    std::string config;
    std::string source;
    std::vector<std::string> codes;
  } cases[] = {
      {"", "#:varno toml-version = \"v1.1.0\"\nt = 12:30\n", {}},
      {v1_1, "#:varno toml-version = \"v1.0.0\"\nt = 12:30\n", {"parse-local-time-error"}},
      {"", off + "a = 1\na = 2\n", {}},
      {"", off + "a = 1\na = 2\nb = [\n", {"expected-bracket-end"}},
      {"", off + "#:varno x = \"\\e\"\na = 1\na = 2\n", {"parse-string-error", "duplicate-key"}},
      {"", "#:varno = 1\na = [1 2]\n", {"expected-key", "missing-array-comma"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lint_codes(c.config, c.source), c.codes) << c.source;

  auto linted = lint_document(ConfigText{""}, "#:varno toml-version = 1.0__0\n", "a.toml");
  ASSERT_TRUE(linted);
  ASSERT_EQ(linted->size(), 1u);
  EXPECT_EQ((*linted)[0].level, document::DiagnosticLevel::Warning);
  // Column 23 is where the value begins in the whole comment line: 8 for the directive prefix with
  // its space, 12 for the key and 3 for the equals sign with its blanks.
  EXPECT_EQ((*linted)[0].start, (text::LineColumn{0, 23}));
}

// The directives stand in the source itself and act here without any configuration text.
TEST(FormatDocument, HeadDirectives) {
  // Switched off: the source as it is, even when it does not parse.
  for (const std::string source : {"#:varno format.disabled = true\na=[", "#:varno format.disabled = true\n\na=1"}) {
    EXPECT_EQ(formatted_text("", source), source);
  }
  // The version from the directive reaches the layout too: the last comma spreads the table over
  // several lines, as it does when the configuration sets v1.1.0.
  EXPECT_EQ(formatted_text("", "#:varno toml-version = \"v1.1.0\"\n\nt = {a = 1,}"),
            "#:varno toml-version = \"v1.1.0\"\n\nt = {\n  a = 1,\n}\n");
  // A directive that does not read changes nothing.
  EXPECT_EQ(formatted_text("", "#:varno format.disabled = 1\n\nt = {a = 1}"),
            "#:varno format.disabled = 1\n\nt = { a = 1 }\n");
}

// A value of the wrong type and broken syntax give the same error, which names the configuration
// file and not the document.
TEST(LibraryOperations, ConfigurationThatDoesNotReadIsTheEntryError) {
  const EntryError expected{EntryError::Kind::Config, "failed to parse config file /c/varno.toml"};
  auto linted = lint_document(ConfigFileText{"format = 5\n", "/c/varno.toml"}, "a = 1\n", "a.toml");
  ASSERT_FALSE(linted);
  EXPECT_EQ(linted.error(), expected);
  auto formatted = format_document(ConfigFileText{"a = [", "/c/varno.toml"}, "a = 1\n", "a.toml");
  ASSERT_FALSE(formatted);
  EXPECT_EQ(formatted.error(), expected);
  // Configuration passed as bare text has no path, so the message falls back to the plain file
  // name.
  auto text = lint_document(ConfigText{"a = "}, "", "a.toml");
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message, "failed to parse config file varno.toml");
}

// Sets only the include pattern and leaves the other fields at their defaults, so a test adds just
// the options it is about.
config::OverrideItem override_for(std::string pattern) {
  config::OverrideItem item;
  item.files.include = {std::move(pattern)};
  return item;
}

TEST(OperationSetup, FirstMatchingOverrideEntryIsChosen) {
  config::Config configuration;
  config::OverrideItem second = override_for("*.toml");
  second.lint = config::OverrideLintOptions{false, std::nullopt};
  // The order matters: the first entry names another folder, the second matches, and the third
  // comes too late to be chosen even though it is the one with lint options.
  configuration.overrides = {override_for("other/*.toml"), override_for("**/*.toml"), second};
  const auto* chosen = choose_override(configuration, "/p/a.toml", std::filesystem::path("/p/varno.toml"));
  // Compares addresses, not contents: the result points into the configuration's own list, so it
  // is usable only while that list lives and is not changed.
  EXPECT_EQ(chosen, &(*configuration.overrides)[1]);
  // No match and no entries at all both give a null pointer, which callers must expect.
  EXPECT_EQ(choose_override(configuration, "/q/a.json", std::nullopt), nullptr);
  EXPECT_EQ(choose_override(config::Config{}, "/p/a.toml", std::nullopt), nullptr);
}

TEST(OperationSetup, OverrideLintRulesLaidOverTheConfigured) {
  using config::SeverityLevel;
  config::Config configuration;
  // The rules are filled by position: key_empty, then dotted_keys_out_of_order, then
  // tables_out_of_order. A new field placed before these would shift the values.
  configuration.lint = config::LintOptions{config::LintRules{SeverityLevel::Error, SeverityLevel::Warn, std::nullopt}};
  config::OverrideItem entry = override_for("*");
  entry.lint = config::OverrideLintOptions{std::nullopt,
                                           config::LintRules{std::nullopt, std::nullopt, SeverityLevel::Off}};
  // The base leaves the third rule unset and the entry sets only that one, so the result must draw
  // on both; an entry that replaced the rules as a whole would lose Error and Warn.
  const config::LintRules rules = lint_rules_in_force(configuration, &entry);
  EXPECT_EQ(rules.key_empty, SeverityLevel::Error);
  EXPECT_EQ(rules.dotted_keys_out_of_order, SeverityLevel::Warn);
  EXPECT_EQ(rules.tables_out_of_order, SeverityLevel::Off);
  // With no configured rules and a null entry, a rule stays unset instead of getting a level here.
  EXPECT_EQ(lint_rules_in_force(config::Config{}, nullptr).key_empty, std::nullopt);
}

// The first argument holds three optional versions in order of precedence: the first one set wins,
// and the configuration counts only when all three are empty. A configuration without a version
// gives v1.0.0.
TEST(OperationSetup, TomlVersionInForce) {
  using text::TomlVersion;
  config::Config v1_0;
  config::Config v1_1;
  v1_1.toml_version = TomlVersion::V1_1_0;
  EXPECT_EQ(toml_version_in_force({}, v1_0), TomlVersion::V1_0_0);
  EXPECT_EQ(toml_version_in_force({}, v1_1), TomlVersion::V1_1_0);
  EXPECT_EQ(toml_version_in_force({TomlVersion::V1_1_0, std::nullopt, std::nullopt}, v1_0), TomlVersion::V1_1_0);
  EXPECT_EQ(toml_version_in_force({std::nullopt, std::nullopt, TomlVersion::V1_1_0}, v1_0), TomlVersion::V1_1_0);
  // The second value beats both the third and the configuration.
  EXPECT_EQ(toml_version_in_force({std::nullopt, TomlVersion::V1_0_0, TomlVersion::V1_1_0}, v1_1),
            TomlVersion::V1_0_0);
  EXPECT_EQ(toml_version_in_force({TomlVersion::V1_0_0, TomlVersion::V1_1_0, std::nullopt}, v1_1),
            TomlVersion::V1_0_0);
}

}  // namespace
}  // namespace varno::lib
