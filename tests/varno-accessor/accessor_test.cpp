/*
 * Checks how accessors and paths of them are printed, turned into owning schema accessors,
 * compared and hashed. The printed form follows TOML keys: a bare key stays plain, any other key
 * is quoted, and an index or wildcard stands in brackets with no dot before it.
 */
#include "varno-accessor/accessor.hpp"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

namespace varno::accessor {
namespace {

TEST(Accessor, DisplaysAsTomlKeysAndIndexes) {
  EXPECT_EQ(format_accessor(Accessor("name")), "name");
  EXPECT_EQ(format_accessor(Accessor("a.b")), R"("a.b")");
  EXPECT_EQ(format_accessor(Accessor("")), R"("")");
  EXPECT_EQ(format_accessor(Accessor(3)), "[3]");
  EXPECT_EQ(format_accessor(SchemaAccessor::wildcard()), "[*]");
  EXPECT_EQ(format_accessor(SchemaAccessor("a b")), R"("a b")");
  EXPECT_EQ(format_accessor(SchemaAccessor(0)), "[0]");
}

TEST(Accessor, PathDisplayJoinsKeysWithDots) {
  const std::vector<Accessor> path{Accessor("a"), Accessor("b"), Accessor(0), Accessor("c.d"), Accessor(2),
                                   Accessor(1)};
  EXPECT_EQ(format_accessors(path), R"(a.b[0]."c.d"[2][1])");
  // A key after an index still gets its dot, while a path that starts with an index has none in
  // front.
  EXPECT_EQ(format_accessors(std::vector<Accessor>{Accessor(4), Accessor("x")}), "[4].x");
  EXPECT_EQ(format_accessors(std::vector<Accessor>{}), "");

  const std::vector<SchemaAccessor> owned = accessors_to_owned(path);
  ASSERT_EQ(owned.size(), path.size());
  EXPECT_EQ(owned[1], SchemaAccessor("b"));
  EXPECT_EQ(owned[2], SchemaAccessor(0));
  EXPECT_EQ(format_accessors(owned), R"(a.b[0]."c.d"[2][1])");
  EXPECT_EQ(format_accessors(std::vector<SchemaAccessor>{SchemaAccessor("items"), SchemaAccessor::wildcard(),
                                                         SchemaAccessor("name")}),
            "items[*].name");
}

TEST(Accessor, EqualityOrderAndHash) {
  EXPECT_EQ(Accessor("a"), Accessor("a"));
  // The key "0" and the index 0 differ although both hold a zero.
  EXPECT_NE(Accessor("0"), Accessor(0));
  EXPECT_LT(Accessor("a"), Accessor("ab"));
  EXPECT_LT(Accessor("Z"), Accessor("a"));
  EXPECT_LT(Accessor("z"), Accessor("\xC3\xA9"));  // bytes compare unsigned
  // Indexes compare as numbers; as text, "10" would come before "2".
  EXPECT_LT(Accessor(2), Accessor(10));
  // A key and an index have no order, so both < and > are false between them.
  EXPECT_EQ(Accessor("a") <=> Accessor(1), std::partial_ordering::unordered);

  const std::unordered_set<Accessor> set{Accessor("a"), Accessor(1), Accessor("a")};
  EXPECT_EQ(set.size(), 2U);
}

}  // namespace
}  // namespace varno::accessor
