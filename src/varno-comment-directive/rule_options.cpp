/*
 * Turns stored options into decisions, where only an explicit `disabled` true switches anything
 * off.
 */
#include "varno-comment-directive/rule_options.hpp"

namespace varno::comment_directive {
namespace {

template <class Options>
SeverityLevel level_of(const std::optional<Options>& option, SeverityLevel class_level) {
  // An unset optional does not equal true, so an empty option table falls through to the class
  // level.
  if (option && option->disabled == true) return SeverityLevel::Off;
  return class_level;
}

}  // namespace

SeverityLevel rule_level(const std::optional<WarnRuleOptions>& option) { return level_of(option, SeverityLevel::Warn); }

SeverityLevel rule_level(const std::optional<ErrorRuleOptions>& option) {
  return level_of(option, SeverityLevel::Error);
}

bool sort_disabled(const std::optional<SortOptions>& options) {
  if (!options) return false;
  // The pointer is null when a method is held, so "ascending" gives false.
  const auto* disabled = std::get_if<SortDisabledOptions>(&*options);
  return disabled != nullptr && disabled->disabled == true;
}

}  // namespace varno::comment_directive
