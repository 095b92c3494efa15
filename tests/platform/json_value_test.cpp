/*
 * Checks the JSON value type from its numbers up to whole trees. Conversion from doubles decides
 * between integer and float, and the two writers give a readable display form and strict compact
 * text. Objects keep insertion order when written, yet compare as maps. Merging edits a target
 * value in place and is checked through the compact text, so member order counts there. Later
 * tests push size and nesting depth to show that lookup, copying, merging and destruction hold up.
 */
#include "platform/json_value.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varno::platform {
namespace {

// Inserts in list order, which fixes the member order in the expected texts. The values are
// copied, since an initializer_list gives only const access to its elements.
JsonObject object_of(std::initializer_list<std::pair<const char*, JsonValue>> members) {
  JsonObject object;
  for (const auto& [key, value] : members) object.insert(key, value);
  return object;
}

// Returns a JsonValue, not a JsonArray, so that calls can be nested as elements and compared
// directly.
JsonValue array_of(std::initializer_list<JsonValue> items) { return JsonArray(items); }

std::string key(std::size_t i) { return fmt::format("k{}", i); }

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(JsonNumber, FloatsBecomeIntegersWhenIntegralWithin2To63) {
  EXPECT_EQ(json_number_from_float(3.0), JsonNumber::integer(3));
  // The sign of zero is lost here, because an integer has no negative zero.
  EXPECT_EQ(json_number_from_float(-0.0), JsonNumber::integer(0));
  EXPECT_EQ(json_number_from_float(3.5), JsonNumber::floating(3.5));
  EXPECT_EQ(json_number_from_float(1e19), JsonNumber::floating(1e19));
  // This is 2^63, one more than the largest std::int64_t. It is still taken as an integer and
  // clamped to the maximum, while 1e19 above stays a float.
  EXPECT_EQ(json_number_from_float(9223372036854775808.0),
            JsonNumber::integer(std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(json_number_from_float(-9223372036854775808.0),
            JsonNumber::integer(std::numeric_limits<std::int64_t>::min()));
  EXPECT_EQ(json_number_from_float(kInf), JsonNumber::floating(kInf));
  // A NaN double is unequal even to itself, so the test asks for the kind instead of comparing
  // values.
  EXPECT_TRUE(json_number_from_float(kNaN).is_float());
}

TEST(JsonNumber, HostNumbersAreIntegersFromMinusTwoTo31UpToTwoTo32) {
  EXPECT_EQ(json_number_from_host(4294967295.0), JsonNumber::integer(4294967295));
  EXPECT_EQ(json_number_from_host(-2147483648.0), JsonNumber::integer(-2147483648));
  // The upper bound is exclusive: 4294967295 is the last integer and 4294967296 is already a
  // float. The lower bound, -2147483648, is included. Whole numbers outside the range, such as
  // 1e10, stay floats, unlike in json_number_from_float.
  EXPECT_EQ(json_number_from_host(4294967296.0), JsonNumber::floating(4294967296.0));
  EXPECT_EQ(json_number_from_host(-2147483649.0), JsonNumber::floating(-2147483649.0));
  EXPECT_EQ(json_number_from_host(1e10), JsonNumber::floating(1e10));
  EXPECT_EQ(json_number_from_host(2.5), JsonNumber::floating(2.5));
  EXPECT_EQ(json_number_from_host(-0.0), JsonNumber::integer(0));
  EXPECT_TRUE(json_number_from_host(7).is_unsigned_integer());
  EXPECT_FALSE(json_number_from_host(-7).is_unsigned_integer());
}

TEST(JsonValue, DisplayForm) {
  // The display form is not always valid JSON. In strings only the quote is escaped, so
  // backslashes and newlines appear raw, and infinities and NaN are written by name. Large floats
  // stay positional instead of using an exponent.
  const std::pair<JsonValue, std::string> cases[] = {
      {nullptr, "null"},
      {true, "true"},
      {-5, "-5"},
      {2.0, "2.0"},
      {1.5, "1.5"},
      {-0.0, "-0.0"},
      {1e21, "1000000000000000000000.0"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNaN, "NaN"},
      {"a\"b", "\"a\\\"b\""},
      {"back\\slash\nand line", "\"back\\slash\nand line\""},
      {array_of({1, 2.5, "x"}), "[1, 2.5, \"x\"]"},
      {object_of({{"k", 1}, {"m", true}}), "{\"k\": 1, \"m\": true}"},
      {object_of({{"q\"k", array_of({})}, {"o", JsonObject()}}), "{\"q\\\"k\": [], \"o\": {}}"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(json_display_text(value), text);
}

TEST(JsonValue, CompactTextWithStandardEscapes) {
  // Control characters below 0x20 are escaped, while 0x7F and non-ASCII bytes pass through as they
  // are. JSON has no NaN or infinity, so both become null. The float 2.0 keeps its .0 and stays
  // distinct from the integer 2.
  const std::pair<JsonValue, std::string> cases[] = {
      {"\"\\/\b\f\n\r\t\x01\x1f\x7f\xC3\xA9", "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\xC3\xA9\""},
      {array_of({1, -2, 2.0, 1e21, 1e-7, nullptr, false}), "[1,-2,2.0,1e21,1e-7,null,false]"},
      {array_of({kNaN, kInf}), "[null,null]"},
      {object_of({{"b", 1}, {"a", object_of({{"x", array_of({})}})}}), "{\"b\":1,\"a\":{\"x\":[]}}"},
      {JsonObject(), "{}"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(json_text(value), text);
}

TEST(JsonObject, KeepsInsertionOrderAndReplacesInPlace) {
  JsonObject object = object_of({{"b", 1}, {"a", 2}, {"c", 3}});
  // The key keeps its middle position, and the new value may be of another kind than the old one.
  object.insert("a", "two");
  EXPECT_EQ(json_text(object), "{\"b\":1,\"a\":\"two\",\"c\":3}");
  ASSERT_NE(object.find("c"), nullptr);
  EXPECT_EQ(*object.find("c"), JsonValue(3));
  EXPECT_EQ(object.find("z"), nullptr);
}

TEST(JsonObject, LargeObjectsFindEveryMember) {
  JsonObject object;
  for (int i = 0; i < 1000; ++i) object.insert(key(i), i);
  // Steps of 37 sample 28 members spread over the whole object.
  for (int i = 0; i < 1000; i += 37) {
    const JsonValue* value = object.find(key(i));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->as_number().integer_value(), i);
  }
  JsonObject copy = object;
  // k500 exists already, so the copy stays at 1000 members and the key remains at index 500.
  copy.insert("k500", "replaced");
  EXPECT_EQ(copy.size(), 1000u);
  EXPECT_EQ(copy.member_at(500).key, "k500");
  EXPECT_EQ(*object.find("k500"), JsonValue(500));  // the copy is independent
}

TEST(JsonValue, EqualityComparesObjectsAsMaps) {
  EXPECT_EQ(JsonValue(object_of({{"a", 1}, {"b", 2}})), JsonValue(object_of({{"b", 2}, {"a", 1}})));
  // Integer 1 and float 1.0 are different values, although they are numerically equal.
  EXPECT_NE(JsonValue(object_of({{"a", 1}})), JsonValue(object_of({{"a", 1.0}})));
  EXPECT_NE(array_of({1, 2}), array_of({2, 1}));
  EXPECT_NE(JsonValue(nullptr), JsonValue(false));
}

// The result is compared as text because equality of objects ignores member order, which the merge
// must also get right.
struct MergeCase {
  JsonValue target;
  JsonValue patch;
  std::string merged;
};

TEST(MergeJsonPatch, MergesObjectsAndReplacesEverythingElse) {
  const MergeCase cases[] = {
      // Members merge in place; new keys go to the end in the patch's order.
      {object_of({{"a", 1}, {"b", object_of({{"c", 2}, {"d", 3}})}}),
       object_of({{"z", true}, {"b", object_of({{"e", 4}, {"c", 5}})}, {"y", false}}),
       "{\"a\":1,\"b\":{\"c\":5,\"d\":3,\"e\":4},\"z\":true,\"y\":false}"},
      // A null patch value sets null and deletes nothing.
      {object_of({{"a", 1}, {"b", 2}}), object_of({{"a", nullptr}}), "{\"a\":null,\"b\":2}"},
      // A null member of the target is replaced by the patch's object whole.
      {object_of({{"schema", nullptr}}), object_of({{"schema", object_of({{"enabled", false}})}}),
       "{\"schema\":{\"enabled\":false}}"},
      {object_of({{"schema", object_of({{"enabled", true}, {"strict", true}})}}),
       object_of({{"schema", object_of({{"enabled", false}})}}), "{\"schema\":{\"enabled\":false,\"strict\":true}}"},
      // Arrays are replaced whole, never merged element by element.
      {object_of({{"a", array_of({1, 2})}}), object_of({{"a", array_of({3})}}), "{\"a\":[3]}"},
      // A patch that is not an object replaces the target, and the reverse.
      {object_of({{"a", 1}}), 5, "5"},
      {object_of({{"a", 1}}), nullptr, "null"},
      {5, object_of({{"a", 1}}), "{\"a\":1}"},
      {object_of({{"a", 1}}), JsonObject(), "{\"a\":1}"},
  };
  for (const auto& c : cases) {
    // The merge changes its target, and the cases are const, so each one works on a copy.
    JsonValue target = c.target;
    merge_json_patch(target, c.patch);
    EXPECT_EQ(json_text(target), c.merged);
  }
}

TEST(MergeJsonPatch, AppendsManyKeysToAnIndexedObject) {
  JsonObject target;
  // The target holds k0 to k19 and the patch k10 to k39. Ten keys are shared and merge in place,
  // and twenty are appended, giving 40 members in number order.
  for (int i = 0; i < 20; ++i) target.insert(key(i), object_of({{"v", i}}));
  JsonObject patch;
  for (int i = 10; i < 40; ++i) patch.insert(key(i), object_of({{"w", i}}));
  JsonValue merged = std::move(target);
  merge_json_patch(merged, patch);
  const JsonObject& object = merged.as_object();
  ASSERT_EQ(object.size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(object.member_at(i).key, key(i));
  // A shared key holds both members, the target's v first and the patch's w after it; a key known
  // only to the patch holds just w.
  EXPECT_EQ(json_text(*object.find("k15")), "{\"v\":15,\"w\":15}");
  EXPECT_EQ(json_text(*object.find("k35")), "{\"w\":35}");
}

// Values nested far deeper than any limit of the readers are copied,
// compared, written, merged and destroyed without recursion.
TEST(JsonValue, DeepValuesNeverExhaustTheStack) {
  constexpr int kDepth = 200000;
  JsonValue deep;
  // Each round moves the value so far into a new one-element array, so building never copies the
  // nested part.
  for (int i = 0; i < kDepth; ++i) {
    JsonArray wrapper;
    wrapper.push_back(std::move(deep));
    deep = std::move(wrapper);
  }
  JsonValue copy = deep;
  EXPECT_EQ(copy, deep);
  const std::string text = json_text(copy);
  // Each of the 200000 levels adds two brackets, and the innermost value is the default null with
  // its 4 letters, which makes 400004 characters.
  EXPECT_EQ(text.size(), 2u * kDepth + 4);
  // With one element per array there are no separators, so the display form has the same length.
  EXPECT_EQ(json_display_text(copy).size(), text.size());

  JsonValue deep_object = 1;
  for (int i = 0; i < kDepth; ++i) {
    JsonObject wrapper;
    wrapper.insert("a", std::move(deep_object));
    deep_object = std::move(wrapper);
  }
  JsonValue target = deep_object;
  // Both sides have the key a at every level, so the merge has to go down through all of them
  // before it replaces the innermost 1 with 1.
  merge_json_patch(target, deep_object);
  EXPECT_EQ(target, deep_object);
  copy = deep_object;  // replaces the deep array
}

TEST(JsonValue, WrongKindIsAnInternalFailure) {
  // Accessors do not convert: a number is not turned into text, and an integer is not read as a
  // float.
  EXPECT_THROW(JsonValue(1).as_string(), InternalError);
  EXPECT_THROW(JsonNumber::integer(1).float_value(), InternalError);
}

}  // namespace
}  // namespace varno::platform
