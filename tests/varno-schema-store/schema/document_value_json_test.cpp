/*
 * Checks how document tree values become JSON values: scalars one by one, tables and arrays in
 * insertion order, and nesting far deeper than a small stack could follow by recursion. Containers
 * are filled through a TreeArena and wrapped as values with that same arena before conversion.
 */
#include "varno-schema-store/schema/document_value_json.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/small_stack.hpp"

namespace varno::schema {
namespace {

using document::DocumentTreeTable;
using document::DocumentTreeValue;

document::Key key(std::string_view text) {
  document::Key k;
  k.text = text;
  return k;
}

// Display text is not strict JSON: it can hold a bare inf, and it leaves backslashes as they are.
std::string shown(const DocumentTreeValue& value) { return platform::json_display_text(document_value_to_json_value(value)); }

TEST(DocumentValueJson, Scalars) {
  using platform::JsonNumber;
  // A whole float becomes an integer, so 3.0 gives 3 while 3.5 stays floating. 1e19 is whole too,
  // but lies above the signed 64-bit maximum of about 9.22e18 and stays floating.
  EXPECT_EQ(document_value_to_json_value(document::TreeFloat{3.0}), platform::JsonValue(JsonNumber::integer(3)));
  EXPECT_EQ(document_value_to_json_value(document::TreeFloat{3.5}), platform::JsonValue(JsonNumber::floating(3.5)));
  EXPECT_EQ(document_value_to_json_value(document::TreeFloat{1e19}), platform::JsonValue(JsonNumber::floating(1e19)));
  EXPECT_EQ(shown(document::TreeFloat{INFINITY}), "inf");
  EXPECT_EQ(shown(document::TreeLocalDate{date_time::LocalDate{7, 3, 9}}), "\"0007-03-09\"");
  EXPECT_EQ(shown(document::TreeIncomplete{}), "null");
  // The quote inside the string gains a backslash, while the backslash already there is not
  // doubled.
  EXPECT_EQ(shown(document::TreeString{"a\"b\\c"}), "\"a\\\"b\\c\"");
  EXPECT_EQ(shown(document::TreeInteger{-5}), "-5");
}

TEST(DocumentValueJson, TablesKeepTheirOrder) {
  document::TreeArena arena;
  DocumentTreeTable table;
  // "b" goes in before "a", so output sorted by key would fail the comparison.
  table.insert(arena, key("b"), document::TreeInteger{1});
  table.insert(arena, key("a"), document::TreeBoolean{true});
  document::DocumentTreeArray array;
  array.push(arena, document::TreeInteger{1});
  array.push(arena, document::TreeFloat{2.5});
  array.push(arena, document::TreeString{"x"});
  table.insert(arena, key("list"), DocumentTreeValue(arena, std::move(array)));
  EXPECT_EQ(shown(DocumentTreeValue(arena, std::move(table))), "{\"b\": 1, \"a\": true, \"list\": [1, 2.5, \"x\"]}");
}

TEST(DocumentValueJson, DeepValuesConvertWithoutRecursion) {
  test_support::run_on_small_stack([] {
    document::TreeArena arena;
    DocumentTreeValue value = document::TreeInteger{1};
    // Each turn wraps the previous value in a one-element array, giving 20000 levels around the
    // integer 1.
    for (int i = 0; i < 20000; ++i) {
      document::DocumentTreeArray array;
      array.push(arena, value);
      value = DocumentTreeValue(arena, std::move(array));
    }
    platform::JsonValue converted = document_value_to_json_value(value);
    const platform::JsonValue* inner = &converted;
    int depth = 0;
    // Walks down in a loop, so the check itself needs no deep stack either; it ends at the
    // integer, which is not an array.
    while (inner->is_array()) {
      inner = &inner->as_array().front();
      ++depth;
    }
    EXPECT_EQ(depth, 20000);
  });
}

}  // namespace
}  // namespace varno::schema
