#pragma once
// What a key or value directive ("# varno: ...") holds: optional format and
// lint options, each made of the rule set for the directive's kind. Every field is
// optional, and an absent one means the default, never off. The kinds and
// their rule sets are in value/.

#include <optional>
#include <string_view>
#include <tuple>

#include "config/record_descriptor.hpp"

namespace varno::comment_directive {

template <class FormatRules>
struct DirectiveFormatOptions {
  using Rules = FormatRules;
  std::optional<Rules> rules;
  bool operator==(const DirectiveFormatOptions&) const = default;
};

template <class LintRules>
struct DirectiveLintOptions {
  using Rules = LintRules;
  std::optional<Rules> rules;
  bool operator==(const DirectiveLintOptions&) const = default;
};

template <class FormatRules, class LintRules>
struct VarnoValueDirectiveContent {
  std::optional<DirectiveFormatOptions<FormatRules>> format;
  std::optional<DirectiveLintOptions<LintRules>> lint;
  bool operator==(const VarnoValueDirectiveContent&) const = default;
};

}  // namespace varno::comment_directive

namespace varno::config {

template <class Rules>
struct RecordTraits<comment_directive::DirectiveFormatOptions<Rules>> {
  static constexpr std::string_view name = "FormatOptions";
  static constexpr auto fields =
      std::make_tuple(field("rules", &comment_directive::DirectiveFormatOptions<Rules>::rules));
};

template <class Rules>
struct RecordTraits<comment_directive::DirectiveLintOptions<Rules>> {
  static constexpr std::string_view name = "LintOptions";
  static constexpr auto fields =
      std::make_tuple(field("rules", &comment_directive::DirectiveLintOptions<Rules>::rules));
};

template <class FormatRules, class LintRules>
struct RecordTraits<comment_directive::VarnoValueDirectiveContent<FormatRules, LintRules>> {
  using R = comment_directive::VarnoValueDirectiveContent<FormatRules, LintRules>;
  static constexpr std::string_view name = "VarnoValueDirectiveContent";
  static constexpr auto fields = std::make_tuple(field("format", &R::format), field("lint", &R::lint));
};

}  // namespace varno::config
