#include "varno-formatter/editor/rule/table_key_sort.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "varno-version-sort/version_sort.hpp"

namespace varno::editor {
namespace {

using config::TableKeysOrder;

void sort_by_schema(std::vector<TableKeySortItem>& items, KeyTexts keys,
                    const std::vector<std::string>& property_keys) {
  // Items have distinct keys, so each listed key takes at most one item.
  std::unordered_map<std::string_view, std::size_t> by_key;
  for (std::size_t i = 0; i < items.size(); ++i) by_key.emplace(keys[items[i].key], i);
  std::vector<TableKeySortItem> listed;
  std::vector<bool> taken(items.size(), false);
  listed.reserve(items.size());
  for (const std::string& key : property_keys) {
    const auto found = by_key.find(key);
    if (found == by_key.end() || taken[found->second]) continue;
    taken[found->second] = true;
    listed.push_back(items[found->second]);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!taken[i]) listed.push_back(items[i]);
  }
  items = std::move(listed);
}

}  // namespace

void sort_table_keys(std::vector<TableKeySortItem>& items, KeyTexts keys, TableKeysOrder order,
                     const std::vector<std::string>* property_keys) {
  if (items.size() < 2) return;
  // Keys by their bytes, a prefix first.
  const auto less = [keys](const TableKeySortItem& a, const TableKeySortItem& b) {
    return keys[a.key] < keys[b.key];
  };
  switch (order) {
    // The keys of a level are distinct, so no two items compare equal by
    // their bytes: a sort in place gives the stable order without the
    // buffer of a stable sort.
    case TableKeysOrder::Ascending:
      std::sort(items.begin(), items.end(), less);
      return;
    case TableKeysOrder::Descending:
      std::sort(items.begin(), items.end(),
                [&less](const TableKeySortItem& a, const TableKeySortItem& b) { return less(b, a); });
      return;
    case TableKeysOrder::VersionSort:
      std::stable_sort(items.begin(), items.end(), [keys](const TableKeySortItem& a, const TableKeySortItem& b) {
        return version_sort::compare_version_strings(keys[a.key], keys[b.key]) < 0;
      });
      return;
    case TableKeysOrder::Schema:
      if (property_keys) sort_by_schema(items, keys, *property_keys);
      return;
  }
}

}  // namespace varno::editor
