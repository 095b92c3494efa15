/*
 * Reads a suffix list into a hash map from rule text to section and finds the public suffix of a
 * name by lookups in it. A non-ASCII rule is stored under two keys, as listed and in its "xn--"
 * form, so match needs no conversion of the name. The walk in match goes from the last label to
 * the whole name and builds each candidate with split_labels, the same splitter that ascii_form
 * uses.
 */
#include "suffix_list_oracle.hpp"

#include <fstream>

#include "punycode.hpp"

namespace varno::public_suffix::testing {
namespace {

bool is_ascii(std::string_view text) {
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

// The rule with each non-ASCII label in its "xn--" form; its "!" or "*." stays ASCII.
std::string ascii_form(std::string_view rule) {
  std::string out;
  for (const std::string_view label : split_labels(rule)) {
    if (!out.empty()) out += '.';
    if (is_ascii(label)) {
      out += label;
    } else {
      out += "xn--" + punycode_encode(decode_utf8(label));
    }
  }
  return out;
}

}  // namespace

std::vector<std::string_view> split_labels(std::string_view name) {
  std::vector<std::string_view> labels;
  for (;;) {
    const std::size_t dot = name.find('.');
    // With no dot left, npos makes substr take the whole rest. An empty name thus gives one empty
    // label, which match relies on when it calls labels.back(). The views point into the caller's
    // text and must not outlive it.
    labels.push_back(name.substr(0, dot));
    if (dot == std::string_view::npos) return labels;
    name.remove_prefix(dot + 1);
  }
}

std::optional<SuffixListOracle> SuffixListOracle::read(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  SuffixListOracle oracle;
  std::optional<SuffixSection> section;
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with("// ===BEGIN ICANN DOMAINS===")) section = SuffixSection::Icann;
    if (line.starts_with("// ===BEGIN PRIVATE DOMAINS===")) section = SuffixSection::Private;
    if (line.starts_with("// ===END ")) section.reset();
    // A rule ends at the first blank, tab or carriage return, so files with CRLF line ends read
    // the same.
    const std::string rule = line.substr(0, line.find_first_of(" \t\r"));
    if (rule.empty() || rule.starts_with("//") || !section) continue;
    ListedRule listed{rule, is_ascii(rule) ? std::string() : ascii_form(rule), *section};
    // emplace keeps the first entry when a rule text occurs twice, so the earlier section stays.
    oracle.by_text_.emplace(listed.text, listed.section);
    if (!listed.ascii_text.empty()) oracle.by_text_.emplace(listed.ascii_text, listed.section);
    oracle.rules_.push_back(std::move(listed));
  }
  return oracle;
}

SuffixMatch SuffixListOracle::match(std::string_view name) const {
  const std::vector<std::string_view> labels = split_labels(name);
  const std::size_t count = labels.size();
  // The last k labels, with their dots.
  const auto suffix = [&](std::size_t k) {
    std::string text;
    for (std::size_t i = count - k; i < count; ++i) {
      if (i > count - k) text += '.';
      text += labels[i];
    }
    return text;
  };
  const auto find = [&](const std::string& rule) -> std::optional<SuffixSection> {
    const auto found = by_text_.find(rule);
    if (found == by_text_.end()) return std::nullopt;
    return found->second;
  };
  std::optional<SuffixMatch> best;
  for (std::size_t k = 1; k <= count; ++k) {
    const std::string text = suffix(k);
    const std::string parent = suffix(k - 1);
    if (const auto exception = find("!" + text)) {
      return {static_cast<std::uint32_t>(parent.size()), *exception};
    }
    auto section = find(text);
    // At k = 1 the parent is empty, so a wildcard needs at least two labels.
    if (!section && k >= 2) section = find("*." + parent);
    // Later rounds have more labels and overwrite best, so the longest match remains.
    if (section) best = SuffixMatch{static_cast<std::uint32_t>(text.size()), *section};
  }
  if (best) return *best;
  return {static_cast<std::uint32_t>(labels.back().size()), SuffixSection::Unlisted};
}

}  // namespace varno::public_suffix::testing
