#pragma once
// Test support: what a formatting run must keep. A document's data is the
// sequence of its keys, values and brackets with every string and key decoded
// and the date-time delimiter made canonical; its comments are kept apart,
// compared without white space, and directive contents by their own data.
// Formatting must keep both, produce text that parses without errors, and
// give the same text when formatted again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config.hpp"
#include "varno-text/toml_version.hpp"

namespace varno::format::testing {

// A comment without its white space, and for a directive whose content parses,
// that content's data. Two comments match by data when both have it, else by
// text.
struct CommentForm {
  std::string text;
  std::optional<std::string> directive_data;

  friend bool operator==(const CommentForm& a, const CommentForm& b) {
    if (a.directive_data && b.directive_data) return *a.directive_data == *b.directive_data;
    return a.text == b.text;
  }
};

struct DocumentData {
  std::vector<std::string> values;
  std::vector<CommentForm> comments;
};

// The data of a text that parses without errors.
DocumentData document_data(std::string_view text, text::TomlVersion version);

// `text` formatted under the rules; it must parse without errors.
std::string format_text(std::string_view text, const config::FormatRules& rules, text::TomlVersion version);

struct FormatCheck {
  std::string formatted;
  std::vector<std::string> problems;  // empty when every property holds
};

// Formats `text` (which must parse without errors) and checks the output: it
// parses without errors, holds the same data and comments, and formats to
// itself.
FormatCheck check_formatting(std::string_view text, const config::FormatRules& rules, text::TomlVersion version);

// Named rule sets that between them move every rule away from its default.
std::vector<std::pair<std::string, config::FormatRules>> rule_sets();

// Rules drawn from `seed`: each field unset or one of a few telling values.
config::FormatRules rules_from_seed(std::uint64_t seed);

}  // namespace varno::format::testing
