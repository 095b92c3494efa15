#include "varno-linter/rule/order_groups.hpp"

#include <algorithm>
#include <utility>

#include "varno-linter/lint_context.hpp"

namespace varno::linter {

OrderGroups::OrderGroups(OrderGroupLists& lists, std::size_t expected_items, const parser::SyntaxTape& tape,
                         ast::TrailingComment comment)
    : tape_(tape), comment_(comment), groups_(lists.groups), items_(lists.items) {
  groups_.clear();
  items_.clear();
  // At most one group per item.
  groups_.reserve(expected_items);
  items_.reserve(expected_items);
}

std::uint32_t OrderGroups::find_group(std::string_view key) const {
  if (groups_.size() <= kLinearGroups) {
    // Keys of another length or first byte are passed over without a
    // comparison of their texts.
    for (std::uint32_t group = 0; group < groups_.size(); ++group) {
      const std::string_view other = groups_[group].key;
      if (other.size() != key.size()) continue;
      if (key.empty() || (other.front() == key.front() && other == key)) return group;
    }
    return kNoGroup;
  }
  const auto found = group_of_key_->find(key);
  return found == group_of_key_->end() ? kNoGroup : found->second;
}

void OrderGroups::add(std::string_view key, std::uint32_t position, std::uint32_t node) {
  // A key whose bit no group has set is new without a look at the groups.
  const std::uint64_t bit = key_bit(key);
  std::uint32_t group = groups_.size() <= kLinearGroups && (seen_ & bit) == 0 ? kNoGroup : find_group(key);
  if (group == kNoGroup) {
    group = static_cast<std::uint32_t>(groups_.size());
    groups_.push_back(Group{key, position, 1, false});
    seen_ |= bit;
    if (groups_.size() > kLinearGroups) {
      // Past the walk's limit: index every group once, then each new one.
      if (!group_of_key_) {
        group_of_key_.emplace();
        for (std::uint32_t each = 0; each < groups_.size(); ++each) group_of_key_->emplace(groups_[each].key, each);
      } else {
        group_of_key_->emplace(key, group);
      }
    }
  } else {
    Group& found = groups_[group];
    if (position != found.last_position + 1) found.scattered = true;
    found.last_position = position;
    ++found.size;
  }
  items_.push_back(Item{group, node});
}

void OrderGroups::add(std::string&& key, std::uint32_t position, std::uint32_t node) {
  if (find_group(key) == kNoGroup) {
    add(std::string_view(*owned_keys_.emplace_back(std::make_unique<std::string>(std::move(key)))), position, node);
  } else {
    add(std::string_view(key), position, node);
  }
}

void OrderGroups::report(LintWarningKind kind, SeverityLevel level,
                         LintContext& context) const {
  // Each scattered group's first slot in the output, in group order; then the
  // items, already in document order, are placed into their group's slots.
  // Most scopes have no scattered group: they allocate nothing here.
  const bool any_scattered =
      std::any_of(groups_.begin(), groups_.end(), [](const Group& group) { return group.scattered; });
  if (!any_scattered) return;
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
    if (slot != kNotReported) ranges[slot++] = ast::finding_range(tape_, item.node, comment_);
  }
  for (const text::Span range : ranges) context.report(LintWarning{range, kind, level});
}

}  // namespace varno::linter
