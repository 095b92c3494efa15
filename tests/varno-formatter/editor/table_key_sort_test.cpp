/*
 * Runs sort_table_keys on small key lists under several orders: a helper packs the keys into the
 * joined text and offsets the sort reads, then turns the sorted items back into keys, so an
 * expectation is just a list in and a list out.
 */
#include "varno-formatter/editor/rule/table_key_sort.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varno::editor {
namespace {

using config::TableKeysOrder;

std::vector<std::string> sorted(const std::vector<std::string>& keys, TableKeysOrder order,
                                const std::vector<std::string>* property_keys = nullptr) {
  std::string text;
  // The leading 0 lets key i run from ends[i] to ends[i + 1]: the keys "ab" and "a" give the text
  // "aba" and the ends 0, 2, 3.
  std::vector<std::uint32_t> ends = {0};
  std::vector<TableKeySortItem> items;
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    text += keys[i];
    ends.push_back(static_cast<std::uint32_t>(text.size()));
    items.push_back({i, i});
  }
  sort_table_keys(items, KeyTexts{text, ends}, order, property_keys);
  std::vector<std::string> result;
  // The group still holds the key's input position after the sort, so it finds the string again.
  for (const TableKeySortItem& item : items) result.push_back(keys[item.group]);
  return result;
}

TEST(TableKeySort, OrdersByBytesVersionsOrTheSchema) {
  using V = std::vector<std::string>;
  EXPECT_EQ(sorted({"b", "a", "B"}, TableKeysOrder::Ascending), (V{"B", "a", "b"}));
  EXPECT_EQ(sorted({"b", "a", "B"}, TableKeysOrder::Descending), (V{"b", "a", "B"}));
  EXPECT_EQ(sorted({"10", "9", "1"}, TableKeysOrder::Ascending), (V{"1", "10", "9"}));
  EXPECT_EQ(sorted({"10", "9", "1"}, TableKeysOrder::VersionSort), (V{"1", "9", "10"}));
  EXPECT_EQ(sorted({"ab", "a"}, TableKeysOrder::Ascending), (V{"a", "ab"}));
  EXPECT_EQ(sorted({"a", "ab"}, TableKeysOrder::Descending), (V{"ab", "a"}));
  // The bytes C3 A9 come after "z" (7A) only when bytes are compared as unsigned.
  EXPECT_EQ(sorted({"\xC3\xA9", "z", "Z"}, TableKeysOrder::Ascending), (V{"Z", "z", "\xC3\xA9"}));
  // Keys equal under version-sort keep their order.
  EXPECT_EQ(sorted({"a_1", "b", "a-1"}, TableKeysOrder::VersionSort), (V{"a_1", "a-1", "b"}));

  // The schema's properties first, in its order, then the rest as they stood;
  // a property matches its key exactly.
  const V properties = {"name", "version", "edition"};
  // The property "version" matches no key here and is passed over, so "edition" follows "name"
  // directly.
  EXPECT_EQ(sorted({"edition", "authors", "name", "zzz"}, TableKeysOrder::Schema, &properties),
            (V{"name", "edition", "authors", "zzz"}));
  const V capitalised = {"Name"};
  EXPECT_EQ(sorted({"b", "name"}, TableKeysOrder::Schema, &capitalised), (V{"b", "name"}));
  // Without a property list the schema order changes nothing.
  EXPECT_EQ(sorted({"b", "a"}, TableKeysOrder::Schema), (V{"b", "a"}));
}

}  // namespace
}  // namespace varno::editor
