/*
 * Reorders the keys of a table in place, group by group. Each key is classed by the table schema
 * as a listed property, a pattern match or an additional key, and goes into the bucket of its
 * class or stays put. The buckets are sorted by their own orders, joined in the sequence of the
 * pairs, and dealt back into the places that bucketed keys held.
 */
#include "varno-formatter/editor/rule/key_group_order.hpp"

#include <array>
#include <string_view>
#include <unordered_set>

#include "varno-formatter/editor/schema_roads.hpp"

namespace varno::editor {
namespace {

using schema::TableKeysGroup;

// Indexes arrays of three slots, so the enumerators have to keep values from 0 to 2.
constexpr std::size_t group_slot(TableKeysGroup group) { return static_cast<std::size_t>(group); }

}  // namespace

void order_key_groups(std::vector<TableKeySortItem>& items, KeyTexts keys,
                      const std::vector<std::pair<TableKeysGroup, schema::TableKeysOrder>>& groups,
                      const schema::TableSchema& table_schema, platform::RegexCache& patterns) {
  std::array<bool, 3> named{};
  for (const auto& [group, order] : groups) named[group_slot(group)] = true;
  // Keys of no named group are sorted by the first pair's order, unless the
  // object names the other keys itself or that order is the schema's.
  std::optional<schema::TableKeysOrder> default_order;
  if (!named[group_slot(TableKeysGroup::AdditionalProperties)] && !groups.empty() &&
      groups.front().second != schema::TableKeysOrder::Schema) {
    default_order = groups.front().second;
  }

  const std::vector<std::string> property_keys = table_schema.properties->keys();
  // Holds views into `property_keys`, which must therefore outlive it unchanged.
  const std::unordered_set<std::string_view> listed(property_keys.begin(), property_keys.end());
  std::vector<const platform::Regex*> compiled;
  if (table_schema.pattern_properties) {
    for (const std::string& pattern : table_schema.pattern_properties->keys()) {
      // A pattern that yields no regex is skipped; keys meant for it count as additional unless
      // another pattern matches.
      if (const platform::Regex* regex = patterns.find_or_compile(pattern)) compiled.push_back(regex);
    }
  }

  std::array<std::vector<TableKeySortItem>, 3> buckets;
  std::vector<TableKeySortItem> staying;
  std::vector<bool> bucketed;
  bucketed.reserve(items.size());
  for (const TableKeySortItem& item : items) {
    const std::string_view key = keys[item.key];
    TableKeysGroup group = TableKeysGroup::AdditionalProperties;
    // Listed properties are tested first, so a key that also matches a pattern belongs to the
    // properties.
    if (listed.contains(key)) {
      group = TableKeysGroup::Properties;
    } else if (std::any_of(compiled.begin(), compiled.end(),
                           [&](const platform::Regex* regex) { return regex->found_in(key); })) {
      group = TableKeysGroup::PatternProperties;
    }
    const bool into_bucket =
        named[group_slot(group)] || (group == TableKeysGroup::AdditionalProperties && default_order);
    (into_bucket ? buckets[group_slot(group)] : staying).push_back(item);
    bucketed.push_back(into_bucket);
  }

  std::vector<TableKeySortItem> grouped;
  grouped.reserve(items.size());
  for (const auto& [group, order] : groups) {
    std::vector<TableKeySortItem>& bucket = buckets[group_slot(group)];
    sort_table_keys(bucket, keys, keys_order_of(order), &property_keys);
    grouped.insert(grouped.end(), bucket.begin(), bucket.end());
    bucket.clear();  // a group named twice counts at its first pair
  }
  if (default_order) {
    std::vector<TableKeySortItem>& others = buckets[group_slot(TableKeysGroup::AdditionalProperties)];
    sort_table_keys(others, keys, keys_order_of(*default_order), &property_keys);
    // Keys under the default order go before all named groups, or behind them when that order is
    // descending.
    const auto at = *default_order == schema::TableKeysOrder::Descending ? grouped.end() : grouped.begin();
    grouped.insert(at, others.begin(), others.end());
  }

  // Staying keys keep their places; the places of the bucketed ones take the
  // grouped keys in turn.
  std::size_t next_grouped = 0;
  std::size_t next_staying = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With b, x, a written and only x staying, an ascending bucket a, b gives a, x, b. Each
    // bucketed key is in `grouped` exactly once, so neither index runs past its list.
    items[i] = bucketed[i] ? grouped[next_grouped++] : staying[next_staying++];
  }
}

}  // namespace varno::editor
