// The compiled matcher against a plain implementation of the list's published
// algorithm over the same list file, on names built from every rule of the list.

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "public-suffix/find_public_suffix.hpp"
#include "punycode.hpp"
#include "suffix_list_oracle.hpp"

namespace varno::public_suffix::testing {
namespace {

std::string join(const std::vector<std::string_view>& labels, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) text += '.';
    text += labels[i];
  }
  return text;
}

std::string ascii_upper(std::string text) {
  for (char& byte : text) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return text;
}

// Names around one listed name: itself, with labels in front, with empty labels and a
// trailing dot, in capitals, its leftmost label one byte longer, shorter or different,
// and each shorter suffix with an unlisted label in front.
void add_neighbours(const std::string& name, std::unordered_set<std::string>& probes) {
  for (const char* prefix : {"", "x.", "a.b.", ".", "zz9.zz9."}) probes.insert(prefix + name);
  probes.insert(name + ".");
  probes.insert(ascii_upper(name));
  const std::vector<std::string_view> labels = split_labels(name);
  const std::string rest = name.substr(labels[0].size());
  std::string leftmost(labels[0]);
  probes.insert(ascii_upper(leftmost) + rest);
  probes.insert(leftmost + "x" + rest);
  if (!leftmost.empty()) {
    probes.insert(leftmost.substr(0, leftmost.size() - 1) + rest);
    leftmost.back() = static_cast<char>(leftmost.back() ^ 1);
    probes.insert(leftmost + rest);
  }
  for (std::size_t i = 1; i < labels.size(); ++i) {
    const std::string shorter = join(labels, i, labels.size());
    probes.insert(shorter);
    probes.insert("zz9." + shorter);
  }
}

// The listed names of one form of a rule: a wildcard's "*" taken by an ordinary label,
// an empty one, a literal "*" and one of a hundred bytes.
std::vector<std::string> names_of(const std::string& rule) {
  if (rule.starts_with("!")) return {rule.substr(1)};
  if (!rule.starts_with("*.")) return {rule};
  const std::string path = rule.substr(2);
  return {path, "x." + path, "." + path, "*." + path, std::string(100, 'w') + "." + path};
}

// Names that write some labels of a non-ASCII rule in UTF-8 and the others in "xn--".
void add_mixed_forms(const ListedRule& rule, std::unordered_set<std::string>& probes) {
  const std::string utf8 = rule.text.substr(rule.text.find_first_not_of("!*."));
  const std::string ascii = rule.ascii_text.substr(rule.ascii_text.find_first_not_of("!*."));
  const std::vector<std::string_view> left = split_labels(utf8);
  const std::vector<std::string_view> right = split_labels(ascii);
  for (std::size_t split = 1; split < left.size(); ++split) {
    probes.insert(join(left, 0, split) + "." + join(right, split, right.size()));
    probes.insert(join(right, 0, split) + "." + join(left, split, left.size()));
  }
}

TEST(SuffixListOracle, MatcherAgreesWithThePublishedAlgorithmOnNamesFromEveryRule) {
  const auto oracle = SuffixListOracle::read(VARNO_PUBLIC_SUFFIX_LIST);
  ASSERT_TRUE(oracle) << "cannot read " << VARNO_PUBLIC_SUFFIX_LIST;

  bool has_wildcard = false, has_exception = false, has_non_ascii = false, has_private = false;
  std::unordered_set<std::string> probes{"", ".", "..", "com.", "a..com"};
  for (const ListedRule& rule : oracle->rules()) {
    has_wildcard |= rule.text.starts_with("*.");
    has_exception |= rule.text.starts_with("!");
    has_non_ascii |= !rule.ascii_text.empty();
    has_private |= rule.section == SuffixSection::Private;
    for (const std::string* form : {&rule.text, &rule.ascii_text}) {
      if (form->empty()) continue;
      for (const std::string& name : names_of(*form)) add_neighbours(name, probes);
    }
    if (!rule.ascii_text.empty()) add_mixed_forms(rule, probes);
  }
  // The list exercises every kind of rule; counts belong to one snapshot only.
  ASSERT_TRUE(has_wildcard && has_exception && has_non_ascii && has_private);

  std::size_t mismatches = 0;
  for (const std::string& name : probes) {
    const SuffixMatch expected = oracle->match(name);
    // A buffer of the name's exact size, so that a read past it fails under ASan.
    const std::vector<char> bytes(name.begin(), name.end());
    LabelCursor cursor{{bytes.data(), static_cast<std::uint32_t>(bytes.size())}, false};
    const SuffixMatch found = find_public_suffix(cursor);
    if (found == expected) continue;
    if (++mismatches <= 20) {
      ADD_FAILURE() << "\"" << name << "\": matcher " << found << ", published algorithm "
                    << expected;
    }
  }
  EXPECT_EQ(mismatches, 0u) << "of " << probes.size() << " names";
}

TEST(Punycode, EncodesTheSamplesOfRfc3492AndKnownLabels) {
  const struct {
    std::u32string code_points;
    std::string encoded;
  } cases[] = {
      {U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631"
       U"\u0628\u064A\u061F",
       "egbpdaj6bu4bxfgehfvwxn"},
      {U"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
      {U"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
      {U"b\u00FCcher", "bcher-kva"},
      {decode_utf8("ελ"), "qxam"},
      {decode_utf8("香港"), "j6w193g"},
      {decode_utf8("рус"), "p1acf"},
  };
  for (const auto& sample : cases) EXPECT_EQ(punycode_encode(sample.code_points), sample.encoded);
}

}  // namespace
}  // namespace varno::public_suffix::testing
