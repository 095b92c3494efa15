#pragma once
// The Public Suffix List's published matching algorithm, written plainly over the list
// file, as the reference that the compiled matcher is checked against. Like the matcher
// it compares the name's bytes exactly and holds every rule with non-ASCII labels in
// UTF-8 and in its "xn--" form; unlike the matcher it walks every suffix of the name
// through one hash map.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "public-suffix/suffix_match.hpp"

namespace varno::public_suffix::testing {

struct ListedRule {
  std::string text;        // as listed, with its "!" or "*." in front
  std::string ascii_text;  // its "xn--" form, or empty when the rule is ASCII
  SuffixSection section = SuffixSection::Icann;
};

class SuffixListOracle {
 public:
  // The rules of a list file; nothing when the file cannot be read.
  static std::optional<SuffixListOracle> read(const std::string& path);

  const std::vector<ListedRule>& rules() const { return rules_; }

  // Among the rules matching `name`, an exception decides (its path without the
  // excepted label); else the one with most labels, a plain rule before a wildcard of
  // as many; with none, the last label alone with `Unlisted`.
  SuffixMatch match(std::string_view name) const;

 private:
  std::vector<ListedRule> rules_;
  std::unordered_map<std::string, SuffixSection> by_text_;
};

// The labels of a name, leftmost first; empty labels are kept ("a..b", "a.", "").
std::vector<std::string_view> split_labels(std::string_view name);

}  // namespace varno::public_suffix::testing
