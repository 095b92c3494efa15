/*
 * Checks how version strings are cut into tokens and how two of them are ordered. Token sequences
 * are flattened into one readable string, so a failure shows the whole cut at once. The ordering
 * tables are written as sorted rows: neighbours are compared in both directions, and a shuffled
 * copy must sort back into the row.
 */
#include "varno-version-sort/version_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace varno::version_sort {
namespace {

std::string describe(std::string_view text) {
  std::string out;
  VersionTokenCursor cursor{text};
  while (const auto token = next_version_token(cursor)) {
    // Indexed by the numeric value of the token kind, so the names must stay in the order of its
    // enumerators.
    static constexpr const char* kNames[] = {"Separator", "Operator", "Text", "Number"};
    if (!out.empty()) out += ' ';
    out += '[' + std::string(token->text) + "]" + kNames[static_cast<int>(token->kind)];
  }
  return out;
}

TEST(VersionTokens, CutsTextsIntoTokens) {
  // Operators take the longest match: "====" is "===" followed by "=". A lone "!" is no operator
  // and stays in the text around it. A digit run above 4294967295 gives no token and stops the
  // cursor.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1.0.0-beta.2", "[1]Number [.]Text [0]Number [.]Text [0]Number [-]Separator [beta.]Text [2]Number"},
      {"a!=b", "[a]Text [!=]Operator [b]Text"},
      {"a!b", "[a!b]Text"},
      {"====", "[===]Operator [=]Operator"},
      {"<=>", "[<=]Operator [>]Operator"},
      {"a~>b", "[a]Text [~>]Operator [b]Text"},
      {"=>", "[=]Operator [>]Operator"},
      {"a--b", "[a]Text [-]Separator [-]Separator [b]Text"},
      {"+1", "[+]Text [1]Number"},
      {"\xC3\xA9" "1", "[\xC3\xA9]Text [1]Number"},
      {"12ab34", "[12]Number [ab]Text [34]Number"},
      // An oversized run ends the tokens there.
      {"x99999999999", "[x]Text"},
      {"4294967295", "[4294967295]Number"},
      {"", ""},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(describe(text), tokens) << text;

  VersionTokenCursor cursor{"0001"};
  const auto number = next_version_token(cursor);
  ASSERT_TRUE(number);
  EXPECT_EQ(number->value, 1u);
  EXPECT_EQ(number->leading_zeros, 3u);
  VersionTokenCursor zeros{"000"};
  // In a run of zeros the last one counts as leading too, so "000" gives three.
  EXPECT_EQ(next_version_token(zeros)->leading_zeros, 3u);
}

// Each row is in version-sort order, strictly increasing.
TEST(CompareVersionStrings, OrdersTheRowsOfTheTable) {
  // Numbers compare by value, so 1.9 precedes 1.10; with equal values the longer run of zeros
  // comes first, as in 007, 07, 7. The text 4294967296 yields no tokens and therefore sorts ahead
  // of "0", like an empty string.
  const std::vector<std::vector<std::string>> rows = {
      {"1.2", "1.9", "1.10"},
      {"1", "1.0", "1.0.0"},
      {"1.0", "1.0-alpha", "1.0.1"},
      {"1.2.3", "1.2.3-rc.1", "1.2.3-rc.2", "1.2.3-rc.10"},
      {"1.0~alpha", "1.0-alpha", "1.0+alpha", "1.0.alpha", "1.0alpha"},
      {"1", "10", "x2", "x10"},
      {"007", "07", "7"},
      {"01.2", "1.02"},
      {"<2", "==1.0", ">=1.0", "1.0"},
      {"!=1", "<1", "<=1", "=1", "==1", "===1", ">1", ">=1", "^1", "~1", "~=1", "~>1"},
      {".a", "0", "9", "A", "a"},
      {"~a", ".a"},
      {"4294967296", "0", "4294967295"},
  };
  // The fixed seed repeats the same shuffles on each run with a given standard library.
  std::mt19937 random(7);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
      EXPECT_EQ(compare_version_strings(row[i], row[i + 1]), std::strong_ordering::less) << row[i] << " " << row[i + 1];
      EXPECT_EQ(compare_version_strings(row[i + 1], row[i]), std::strong_ordering::greater) << row[i];
    }
    std::vector<std::string> shuffled = row;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::stable_sort(shuffled.begin(), shuffled.end(),
                     [](const std::string& a, const std::string& b) { return compare_version_strings(a, b) < 0; });
    EXPECT_EQ(shuffled, row);
  }
}

TEST(CompareVersionStrings, EqualTexts) {
  // Different texts can be equal: "-" and "_" are both separators, and "x99999999999" is cut down
  // to its "x".
  const std::vector<std::pair<std::string, std::string>> equal = {
      {"1-2", "1_2"}, {"a-1", "a_1"}, {"x", "x99999999999"}, {"4294967296", ""}, {"", ""}, {"1.0", "1.0"}};
  for (const auto& [a, b] : equal) {
    EXPECT_EQ(compare_version_strings(a, b), std::strong_ordering::equal) << a << " " << b;
  }
  EXPECT_EQ(compare_version_strings("1-2", "1.2"), std::strong_ordering::less);
  // Leading zeros decide only after everything else; the leftmost pair wins.
  EXPECT_EQ(compare_version_strings("01.2", "1.02"), std::strong_ordering::less);
  // The 2 against the 3 decides here, and the extra zero is not consulted; the next line shows the
  // numbers overruling it.
  EXPECT_EQ(compare_version_strings("01.2", "1.3"), std::strong_ordering::less);
  EXPECT_EQ(compare_version_strings("01.3", "1.2"), std::strong_ordering::greater);
}

}  // namespace
}  // namespace varno::version_sort
