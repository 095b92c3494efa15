#pragma once
// The option records of one rule in a key or value directive, and the sort
// options that the format rules of tables and arrays take. A directive holds
// them as written; what a rule option means is `rule_level`.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <variant>

#include "config/enums.hpp"
#include "config/record_descriptor.hpp"

namespace varno::comment_directive {

using config::SeverityLevel;

// A rule reported as a warning unless switched off.
struct WarnRuleOptions {
  std::optional<bool> disabled;
  bool operator==(const WarnRuleOptions&) const = default;
};

// A rule reported as an error unless switched off.
struct ErrorRuleOptions {
  std::optional<bool> disabled;
  bool operator==(const ErrorRuleOptions&) const = default;
};

// Off when the option is present and `disabled` is true; otherwise the rule's
// class level: warn for a WarnRuleOptions rule, error for an ErrorRuleOptions
// rule (an absent option, an empty option table and `disabled` false alike).
SeverityLevel rule_level(const std::optional<WarnRuleOptions>& option);
SeverityLevel rule_level(const std::optional<ErrorRuleOptions>& option);

enum class SortMethod : std::uint8_t { Ascending, Descending, VersionSort };

struct SortDisabledOptions {
  std::optional<bool> disabled;  // true: the values are left in their order
  bool operator==(const SortDisabledOptions&) const = default;
};

// A method named by a text, or a table that may switch sorting off.
using SortOptions = std::variant<SortMethod, SortDisabledOptions>;

// True for the table form with `disabled` true.
bool sort_disabled(const std::optional<SortOptions>& options);

}  // namespace varno::comment_directive

namespace varno::config {

template <>
struct EnumTraits<comment_directive::SortMethod> {
  static constexpr std::array<std::string_view, 3> names = {"ascending", "descending", "version-sort"};
};

template <>
struct RecordTraits<comment_directive::WarnRuleOptions> {
  static constexpr std::string_view name = "WarnRuleOptions";
  static constexpr auto fields = std::make_tuple(field("disabled", &comment_directive::WarnRuleOptions::disabled));
};
template <>
struct RecordTraits<comment_directive::ErrorRuleOptions> {
  static constexpr std::string_view name = "ErrorRuleOptions";
  static constexpr auto fields = std::make_tuple(field("disabled", &comment_directive::ErrorRuleOptions::disabled));
};
template <>
struct RecordTraits<comment_directive::SortDisabledOptions> {
  static constexpr std::string_view name = "SortDisabledOptions";
  static constexpr auto fields = std::make_tuple(field("disabled", &comment_directive::SortDisabledOptions::disabled));
};

}  // namespace varno::config
