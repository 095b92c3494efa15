// Answers that hold for every snapshot of the Public Suffix List; the oracle test
// checks the rest against the list itself.

#include "public-suffix/find_public_suffix.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varno::public_suffix {
namespace {

constexpr SuffixSection Icann = SuffixSection::Icann;
constexpr SuffixSection Unlisted = SuffixSection::Unlisted;

TEST(FindPublicSuffix, AnswersTheEdgeCasesOfAnySnapshot) {
  const struct {
    std::string name;
    SuffixMatch expected;
  } cases[] = {
      {"com", {3, Icann}},
      {"example.com", {3, Icann}},
      {"a.b.example.com", {3, Icann}},
      {"COM", {3, Unlisted}},               // bytes are compared exactly
      {"example.COM", {3, Unlisted}},
      {"com.", {0, Unlisted}},              // the empty last label decides
      {".com", {3, Icann}},
      {"a..com", {3, Icann}},
      {"example.no-such-tld", {11, Unlisted}},
      {std::string(40, 'q'), {40, Unlisted}},
      {"x." + std::string(40, 'q'), {40, Unlisted}},
      {"", {0, Unlisted}},
      {".", {0, Unlisted}},
      {"..", {0, Unlisted}},
  };
  for (const auto& c : cases) EXPECT_EQ(find_public_suffix(c.name), c.expected) << c.name;
}

TEST(FindPublicSuffix, AnExhaustedCursorAnswersNothing) {
  LabelCursor cursor{{"example.com", 11}, true};
  EXPECT_EQ(find_public_suffix(cursor), (SuffixMatch{0, Unlisted}));
}

TEST(FindPublicSuffix, ReadsOnlyTheCursorsRest) {
  // A trailing dot left out of the rest, as the hostname format does.
  LabelCursor cursor{{"example.com.", 11}, false};
  EXPECT_EQ(find_public_suffix(cursor), (SuffixMatch{3, Icann}));
}

TEST(NextLabel, TakesLabelsFromTheRightUntilExhausted) {
  const struct {
    std::string_view name;
    std::vector<std::string_view> labels;
  } cases[] = {
      {"a.b", {"b", "a"}},
      {"a.", {"", "a"}},
      {".a", {"a", ""}},
      {"a..b", {"b", "", "a"}},
      {"", {""}},
      {"abc", {"abc"}},
  };
  for (const auto& c : cases) {
    LabelCursor cursor{{c.name.data(), static_cast<std::uint32_t>(c.name.size())}, false};
    std::vector<std::string_view> taken;
    while (!cursor.exhausted) {
      const Label label = next_label(cursor);
      taken.emplace_back(label.bytes, label.length);
    }
    EXPECT_EQ(taken, c.labels) << c.name;
  }
}

}  // namespace
}  // namespace varno::public_suffix
