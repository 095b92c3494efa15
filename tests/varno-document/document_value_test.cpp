/*
 * Checks the plain document values, which own their contents, unlike tree values that refer to
 * records in an arena. A small sample table serves the tests of access, copying and equality,
 * while a very deep one shows that the same operations do not use the call stack level by level.
 * Equality is part of what is pinned here: it looks at kinds and flags as well as contents.
 */
#include "varno-document/document_value.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/internal_error.hpp"
#include "support/small_stack.hpp"

namespace varno::document {
namespace {

TEST(ValueKind, PrintsByName) {
  const std::vector<std::string> names = {"Boolean",   "Integer",       "Float",     "String",
                                          "OffsetDateTime", "LocalDateTime", "LocalDate", "LocalTime",
                                          "Array",     "Table",         "Incomplete"};
  // The names stand in the order of the enumerators, since the loop casts each index to a kind. A
  // kind added to the enum makes this count differ until its name is listed here.
  ASSERT_EQ(names.size(), kValueKindCount);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto kind = static_cast<ValueKind>(i);
    EXPECT_EQ(value_kind_name(kind), names[i]);
    // The name must come out the same through the function, the fmt formatter and the stream
    // operator.
    EXPECT_EQ(fmt::format("{}", kind), names[i]);
    std::ostringstream out;
    out << kind;
    EXPECT_EQ(out.str(), names[i]);
  }
}

// a = { b = [1, "x"] }, c = true, in that order.
DocumentTable sample_table() {
  DocumentArray array;
  array.values.emplace_back(DocumentInteger{1});
  array.values.emplace_back(DocumentString{"x"});
  DocumentTable inner(DocumentTableKind::InlineTable);
  inner.insert("b", std::move(array));
  DocumentTable root;
  root.insert("a", std::move(inner));
  root.insert("c", true);
  return root;
}

TEST(DocumentTable, KeepsInsertionOrderAndFirstValue) {
  DocumentTable table;
  EXPECT_TRUE(table.insert("b", DocumentInteger{1}));
  EXPECT_TRUE(table.insert("a", DocumentInteger{2}));
  // A taken key makes insert return false and leaves the first value in place, so b still reads 1
  // below.
  EXPECT_FALSE(table.insert("b", DocumentInteger{3}));

  std::vector<std::string> keys;
  for (const auto& [key, value] : table) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a"}));
  ASSERT_NE(table.find("b"), nullptr);
  EXPECT_EQ(table.find("b")->as_integer().value, 1);
  EXPECT_EQ(table.find("z"), nullptr);
}

TEST(DocumentValue, KindsPayloadsAndCopies) {
  const DocumentValue value(sample_table());
  EXPECT_EQ(value.kind(), ValueKind::Table);
  const DocumentValue& a = *value.as_table().find("a");
  EXPECT_EQ(a.as_table().kind(), DocumentTableKind::InlineTable);
  const DocumentArray& b = a.as_table().find("b")->as_array();
  EXPECT_TRUE(b.is_array_value);
  EXPECT_EQ(b.values[1].as_string().text, "x");
  // Asking for the wrong payload throws instead of converting: b[1] is a string, not an integer.
  EXPECT_THROW((void)b.values[1].as_integer(), platform::InternalError);

  DocumentValue copy = value;
  EXPECT_EQ(copy, value);
  // The change is made three levels down in the copy. The original must stay as it was, which
  // shows that copying duplicates nested values and does not share them.
  copy.as_table().find("a")->as_table().find("b")->as_array().values[0] = DocumentValue(DocumentInteger{2});
  EXPECT_NE(copy, value);

  // Assigning a value from inside itself keeps the inner value intact.
  DocumentValue outer = value;
  outer = std::move(*outer.as_table().find("a"));
  EXPECT_EQ(outer, a);

  // Both tables are empty and so are both arrays below, so only the table kind and the
  // is_array_value flag can make them unequal.
  EXPECT_NE(DocumentValue(DocumentTable(DocumentTableKind::KeyValue)), DocumentValue(DocumentTable()));
  EXPECT_NE(DocumentValue(DocumentArray{{}, false}), DocumentValue(DocumentArray{}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Floats compare by the IEEE rule, so a value holding NaN differs even from an identical one. A
  // document containing NaN is therefore unequal to its own copy.
  EXPECT_NE(DocumentValue(nan), DocumentValue(nan));
}

// Nesting far deeper than any document may (the parser and key limits allow
// 128 x 128 levels), built, copied, compared and released on a small stack.
TEST(DocumentValue, DeepValuesCopyCompareAndReleaseWithoutRecursion) {
  bool same = false;
  test_support::run_on_small_stack([&same] {
        constexpr int kDepth = 200'000;
        DocumentValue value(DocumentInteger{0});
        for (int level = 0; level < kDepth; ++level) {
          if (level % 2 == 0) {
            DocumentArray array;
            array.values.push_back(std::move(value));
            // A second element follows the nested one, so copying and comparing still have
            // something to do in the array after the deep part.
            array.values.emplace_back(false);
            value = DocumentValue(std::move(array));
          } else {
            DocumentTable table;
            table.insert("a", std::move(value));
            value = DocumentValue(std::move(table));
          }
        }
        DocumentTable root;
        // The root and its copy are local to this lambda, so their release also happens on the
        // small stack.
        root.insert("deep", std::move(value));
        const DocumentTable copy = root;
        same = copy == root;
      });
  EXPECT_TRUE(same);
}

}  // namespace
}  // namespace varno::document
