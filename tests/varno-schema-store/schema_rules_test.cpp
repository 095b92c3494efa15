#include "varno-schema-store/schema_rules.hpp"

#include <gtest/gtest.h>

namespace varno::schema_store {
namespace {

using accessor::Accessor;
using config::TableKeysOrder;
using Override = OrderOverride<TableKeysOrder>;

Override order(const char* pattern, TableKeysOrder value) {
  return {*accessor::parse_pattern_accessor(pattern), false, value};
}

// The order of the override chosen for a path, or none.
std::optional<TableKeysOrder> chosen(const std::vector<Override>& overrides, std::vector<Accessor> path) {
  const auto* best = best_matching_override(overrides, path);
  if (best == nullptr) return std::nullopt;
  return best->order;
}

TEST(SchemaRules, TheOverrideWithTheMostExactStepsWins) {
  using enum TableKeysOrder;
  const std::vector<Accessor> path = {Accessor("tool"), Accessor("x")};
  const auto exact = order("tool.x", Ascending);
  const auto wildcard = order("tool.*", Descending);
  EXPECT_EQ(chosen({exact, wildcard}, path), Ascending);
  EXPECT_EQ(chosen({wildcard, exact}, path), Ascending);
  EXPECT_EQ(chosen({wildcard, exact}, {Accessor("tool"), Accessor("y")}), Descending);
  EXPECT_EQ(chosen({order("a", Ascending), order("a", Descending)}, {Accessor("a")}), Ascending);
  EXPECT_EQ(chosen({order("tool", Ascending), order("tool.x.y", Descending)}, path), std::nullopt);
  EXPECT_EQ(chosen({order("items[*]", Ascending), order("items[1]", Schema)},
                   {Accessor("items"), Accessor(accessor::AccessorIndex{1})}),
            Schema);
  EXPECT_EQ(chosen({order("items[*]", Ascending)}, {Accessor("items"), Accessor("k")}), std::nullopt);
  EXPECT_EQ(chosen({order("*", Ascending)}, {Accessor(accessor::AccessorIndex{0})}), std::nullopt);
}

}  // namespace
}  // namespace varno::schema_store
