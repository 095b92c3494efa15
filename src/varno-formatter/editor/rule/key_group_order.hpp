#pragma once
// Ordering the first keys of one table by key groups, when its table schema
// gives `x-varno-table-keys-order` as an object: listed keys (in
// `properties`), pattern keys (matching a `patternProperties` pattern) and
// the rest, each group sorted by its own order and the groups placed in the
// order the object names them. Keys of a group the object does not name keep
// their places; the places of the others are filled again in group order.

#include <vector>

#include "platform/regex.hpp"
#include "varno-formatter/editor/rule/table_key_sort.hpp"
#include "varno-schema-store/schema/value_schema.hpp"

namespace varno::editor {

// Orders `items` in place, reading their keys in `keys`; `patterns` compiles the schema's key patterns (one
// that does not compile matches nothing).
void order_key_groups(std::vector<TableKeySortItem>& items, KeyTexts keys,
                      const std::vector<std::pair<schema::TableKeysGroup, schema::TableKeysOrder>>& groups,
                      const schema::TableSchema& table_schema, platform::RegexCache& patterns);

}  // namespace varno::editor
