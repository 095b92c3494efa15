#include "varno-linter/rule/order_groups.hpp"

#include <utility>

namespace varno::linter {

OrderGroups::OrderGroups(std::size_t expected_items) {
  group_of_key_.reserve(expected_items);
  items_.reserve(expected_items);
}

void OrderGroups::add(std::string_view key, std::uint32_t position, text::Span range) {
  const auto [entry, inserted] = group_of_key_.try_emplace(key, static_cast<std::uint32_t>(groups_.size()));
  if (inserted) {
    groups_.push_back(Group{position, 1, false});
  } else {
    Group& group = groups_[entry->second];
    if (position != group.last_position + 1) group.scattered = true;
    group.last_position = position;
    ++group.size;
  }
  items_.push_back(Item{entry->second, range});
}

void OrderGroups::add(std::string&& key, std::uint32_t position, text::Span range) {
  if (group_of_key_.find(key) == group_of_key_.end()) {
    add(std::string_view(owned_keys_.emplace_back(std::move(key))), position, range);
  } else {
    add(std::string_view(key), position, range);
  }
}

void OrderGroups::report(LintWarningKind kind, SeverityLevel level,
                         std::vector<document::Diagnostic>& diagnostics) const {
  // Each scattered group's first slot in the output, in group order; then the
  // items, already in document order, are placed into their group's slots.
  constexpr std::uint32_t kNotReported = UINT32_MAX;
  std::vector<std::uint32_t> next_slot(groups_.size(), kNotReported);
  std::uint32_t total = 0;
  for (std::size_t group = 0; group < groups_.size(); ++group) {
    if (!groups_[group].scattered) continue;
    next_slot[group] = total;
    total += groups_[group].size;
  }
  if (total == 0) return;
  std::vector<text::Span> ranges(total);
  for (const Item& item : items_) {
    std::uint32_t& slot = next_slot[item.group];
    if (slot != kNotReported) ranges[slot++] = item.range;
  }
  for (const text::Span range : ranges) push_lint_warning(LintWarning{range, kind, level}, diagnostics);
}

}  // namespace varno::linter
