/*
 * Checks the JSON parser from text to tree: its messages, the values and spans it produces, key
 * lookup, and how long nodes live. A successful parse gives a root node and a line index; a failed
 * one gives an error with a message. Refs obtained from the root look into its tree, while shared
 * handles keep that tree alive by themselves. The larger tests build their texts in loops to reach
 * key indexes, big storage blocks, reused storage and the nesting limit.
 */
#include "varno-json/json_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/json_value.hpp"
#include "support/small_stack.hpp"
#include "varno-json/json_value_conversion.hpp"

namespace varno::json {
namespace {

// Returns a marker when the text parses, so an expected failure that does not happen shows up as a
// plain mismatch.
std::string error_of(std::string_view text) {
  auto parsed = parse_json(text);
  return parsed ? std::string("(parsed)") : parsed.error().message();
}

// The parsed value in JSON text, or the error message.
std::string parse_to_text(std::string_view text) {
  auto parsed = parse_json(text);
  return parsed ? platform::json_text(json_value_from_node(parsed->root.ref())) : "error: " + parsed.error().message();
}

// The message depends on where the parse stops. A bad token where a value belongs is "Invalid
// value"; where one certain token is required, both kinds are named. A repeated key is reported as
// soon as it is read, before its colon is looked for, so {"a":1,"a"} is a duplicate and not a
// missing colon. A lone surrogate escape has a message of its own, unlike the unknown escape \x.
TEST(JsonParser, Messages) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "Invalid value"},
      {"  \n ", "Invalid value"},
      {"1 2", "Unexpected token: expected EOF, got NUMBER"},
      {"[,]", "Invalid value"},
      {"{,}", "Unexpected token: expected STRING, got COMMA"},
      {"[1", "Unexpected token: expected BRACKET_END, got EOF"},
      {"[1 2]", "Unexpected token: expected BRACKET_END, got NUMBER"},
      {"{\"a\":1", "Unexpected token: expected BRACE_END, got EOF"},
      {"{\"a\"", "Unexpected token: expected COLON, got EOF"},
      {"{\"a\":1,\"a\":2}", "Duplicate key: a"},
      {"{\"a\":1,\"a\"}", "Duplicate key: a"},
      {"{\"\\x\":1}", "Unexpected token: expected STRING, got INVALID_TOKEN"},
      {"[\"\\x\"]", "Invalid value"},
      {"\"\\ud83d\"", "Invalid Unicode code point"},
      {"\"\\ude00\"", "Invalid Unicode code point"},
      {"\"\\ud83d\\u0041\"", "Invalid Unicode code point"},
      {"\"\\ud83dx\"", "Invalid Unicode code point"},
      {"[1,,2]", "Invalid value"},
      {"{\"a\" 1}", "Unexpected token: expected COLON, got NUMBER"},
      {"{1:2}", "Unexpected token: expected STRING, got NUMBER"},
      {"nul", "Invalid value"},
      {"]", "Invalid value"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text;
}

// The departures from strict JSON are one trailing comma after an item or member and a leading
// zero before a fraction. Members keep their order in the text. The escapes d83d and de00 join
// into one code point: 0x10000 + (0x3d << 10) + 0x200 = 0x1F600, four bytes in UTF-8.
TEST(JsonParser, ValuesAndDepartures) {
  struct Case {
    std::string text;
    std::string json;
  };
  const std::vector<Case> cases = {
      {"[1,2,]", "[1,2]"},
      {"{\"a\":1,}", "{\"a\":1}"},
      {"[]", "[]"},
      {" {} ", "{}"},
      {"01.5", "1.5"},
      {"\"\\ud83d\\ude00\"", "\"\xf0\x9f\x98\x80\""},
      {"\"\\u00e9\\/\\b\\f\\n\\r\\t\\\\\\\"\"", "\"\xc3\xa9/\\b\\f\\n\\r\\t\\\\\\\"\""},
      {"{\"b\":[true,false,null],\"a\":{\"\":\"x\"}}", "{\"b\":[true,false,null],\"a\":{\"\":\"x\"}}"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_to_text(c.text), c.json) << c.text;
}

// Each number takes the value of the nearest double, and a whole value in the 64-bit range becomes
// an integer. So 9007199254740993 (2^53 + 1) gives 9007199254740992, and 9223372036854775807
// rounds to 2^63, which is held at the largest integer. 1e19 is whole but too large and stays
// floating. Negative zero and underflow give the integer 0; overflow gives an infinity, not an
// error.
TEST(JsonParser, NumbersGoThroughFloats) {
  struct Case {
    std::string text;
    platform::JsonNumber number;
  };
  using platform::JsonNumber;
  const std::vector<Case> cases = {
      {"1.0", JsonNumber::integer(1)},
      {"1e2", JsonNumber::integer(100)},
      {"-0", JsonNumber::integer(0)},
      {"-0.0", JsonNumber::integer(0)},
      {"1.5", JsonNumber::floating(1.5)},
      {"1e300", JsonNumber::floating(1e300)},
      {"1e19", JsonNumber::floating(1e19)},
      {"9223372036854775807", JsonNumber::integer(9223372036854775807LL)},
      {"9223372036854775808", JsonNumber::integer(9223372036854775807LL)},
      {"-9223372036854775808", JsonNumber::integer(-9223372036854775807LL - 1)},
      {"9007199254740993", JsonNumber::integer(9007199254740992LL)},
      {"123456789012345", JsonNumber::integer(123456789012345LL)},
      {"1e-400", JsonNumber::integer(0)},
      {"-1e-400", JsonNumber::integer(0)},
      {"0.00000000000000000000000000000000000000000000000000000000000000001e-300", JsonNumber::integer(0)},
      {"1e400", JsonNumber::floating(INFINITY)},
      {"-1e400", JsonNumber::floating(-INFINITY)},
      {"100000000000000000000000000000e300", JsonNumber::floating(INFINITY)},
      {"5e-324", JsonNumber::floating(5e-324)},
      // Around the short way for up to 15 digits and powers of ten up to 22,
      // and just beyond it: the nearest float every time.
      {"0.1", JsonNumber::floating(0.1)},
      {"-123.456e-2", JsonNumber::floating(-1.23456)},
      {"2.5e1", JsonNumber::integer(25)},
      {"01.5", JsonNumber::floating(1.5)},
      {"123456789012345e-22", JsonNumber::floating(123456789012345e-22)},
      {"123456789012345e-23", JsonNumber::floating(123456789012345e-23)},
      {"0.1234567890123456", JsonNumber::floating(0.1234567890123456)},
      {"9.87654321098765e22", JsonNumber::floating(9.87654321098765e22)},
      {"1e0022", JsonNumber::floating(1e22)},
      {"1.7976931348623157e308", JsonNumber::floating(1.7976931348623157e308)},
  };
  for (const Case& c : cases) {
    auto parsed = parse_json(c.text);
    ASSERT_TRUE(parsed) << c.text;
    // Checked before it is dereferenced below, as a root of another kind has no number.
    ASSERT_TRUE(parsed->root->as_number()) << c.text;
    EXPECT_EQ(*parsed->root->as_number(), c.number) << c.text;
  }
}

TEST(JsonParser, SpansAndLineIndex) {
  auto parsed = parse_json("true");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->root->span(), (text::Span{0, 4}));
  EXPECT_EQ(parsed->line_index.index().line_starts(), (std::vector<std::uint32_t>{0}));

  // Offsets in this text: the key with its quotes at 4 to 9, the array at 11 to 21, "two" at 15 to
  // 20, the closing brace at 22. The final line feed at 23 starts an empty last line at 24, the
  // text's length.
  const std::string text = "{\n  \"key\": [1, \"two\"]\n}\n";
  parsed = parse_json(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->line_index.text(), text);
  EXPECT_EQ(parsed->line_index.index().line_starts(), (std::vector<std::uint32_t>{0, 2, 22, 24}));
  const JsonObjectRef object = parsed->root->as_object();
  ASSERT_TRUE(object);
  EXPECT_EQ(object.span(), (text::Span{0, 23}));
  EXPECT_EQ(object[0].key_span(), (text::Span{4, 9}));
  const JsonNodeRef array = object.get("key");
  ASSERT_TRUE(array);
  EXPECT_EQ(array.span(), (text::Span{11, 21}));
  EXPECT_EQ(array.as_array()[1].span(), (text::Span{15, 20}));
  EXPECT_EQ(array.as_array()[1].as_string(), "two");
  EXPECT_FALSE(object.get("Key"));
}

// Line feeds alone, in runs of many lengths at many offsets, and beside
// carriage returns: each one starts a line.
TEST(JsonParser, LineStartsFollowEveryLineFeed) {
  // The lead puts the first line feed at lead + 1, so the runs begin on, just before and just
  // after multiples of 16 and 64.
  for (int run : {1, 3, 4, 5, 9, 17, 64, 70}) {
    for (int lead : {0, 1, 15, 16, 60, 63, 64, 65}) {
      std::string text = "[";
      text.append(static_cast<std::size_t>(lead), ' ').append(static_cast<std::size_t>(run), '\n');
      // A second run of 0 to 6 line feeds follows the last value; a run of 70 leaves none, so the
      // bracket comes directly after the 2.
      text.append("1,\r\n\t2").append(static_cast<std::size_t>(run % 7), '\n').append("]");
      // The expected starts come from a plain loop over the bytes, independent of how the parser
      // finds them.
      std::vector<std::uint32_t> expected{0};
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') expected.push_back(static_cast<std::uint32_t>(i + 1));
      }
      auto parsed = parse_json(text);
      ASSERT_TRUE(parsed);
      EXPECT_EQ(parsed->line_index.index().line_starts(), expected) << run << " " << lead;
      // The digit 2 occurs once in the text, so its position is where the second element must
      // start after all the skipped white space.
      EXPECT_EQ(parsed->root->as_array()[1].span().start, text.find('2'));
    }
  }
}

TEST(JsonParser, ObjectLookupInLargeObjects) {
  std::string text = "{";
  for (int i = 0; i < 100; ++i) {
    if (i > 0) text += ',';
    text.append("\"k").append(std::to_string(i)).append("\":").append(std::to_string(i));
  }
  text += "}";
  auto parsed = parse_json(text);
  ASSERT_TRUE(parsed);
  const JsonObjectRef object = parsed->root->as_object();
  for (int i = 0; i < 100; ++i) {
    const JsonNodeRef value = object.get(std::string("k").append(std::to_string(i)));
    ASSERT_TRUE(value);
    EXPECT_EQ(value.as_number()->integer_value(), i);
  }
  EXPECT_FALSE(object.get("k100"));
  // The closing brace is cut off so that a repeated key can be added as member 101.
  EXPECT_EQ(error_of(text.substr(0, text.size() - 1) + ",\"k57\":0}"), "Duplicate key: k57");
}

// Around the size where objects start their key index: every earlier key,
// repeated as the next one, is found, and every key can be looked up.
TEST(JsonParser, RepeatsFoundAroundTheIndexStart) {
  const auto key_of = [](int i) { return std::string("k").append(std::to_string(i)); };
  for (int size = 1; size <= 12; ++size) {
    // Left without its closing brace, so the same text can be closed as it is or extended by a
    // repeat first. With size 3 and repeated 1, the keys are k0, k1, k2, k1 and the message names
    // k1.
    std::string text = "{";
    for (int i = 0; i < size; ++i) text.append(i > 0 ? ",\"" : "\"").append(key_of(i)).append("\":0");
    auto parsed = parse_json(text + "}");
    ASSERT_TRUE(parsed) << size;
    for (int i = 0; i < size; ++i) EXPECT_TRUE(parsed->root->as_object().get(key_of(i))) << size;
    EXPECT_FALSE(parsed->root->as_object().get(key_of(size))) << size;
    for (int repeated = 0; repeated < size; ++repeated) {
      const std::string with_repeat = std::string(text).append(",\"").append(key_of(repeated)).append("\":1}");
      EXPECT_EQ(error_of(with_repeat), std::string("Duplicate key: ").append(key_of(repeated))) << size << " " << repeated;
    }
  }
}

// A text of several megabytes: its nodes and its copy of the text go into
// blocks of their own, and the key index of an object of 40,000 members
// still finds every key and each repeat.
TEST(JsonParser, TextsOfSeveralMegabytes) {
  // The shared 96 bytes make the text large and also make keys differ only at their ends, so a
  // lookup has to compare whole keys.
  const std::string padding(96, 'p');
  const auto key_of = [&](int i) { return padding + std::to_string(i); };
  std::string text = "{\n";
  for (int i = 0; i < 40000; ++i) {
    if (i > 0) text += ",\n";
    text.append("\"").append(key_of(i)).append("\": [").append(std::to_string(i)).append("]");
  }
  text += "\n}";
  ASSERT_GT(text.size(), std::size_t{4} << 20);
  auto parsed = parse_json(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->line_index.text(), text);
  // The index holds its own copy of the text, so it does not depend on the caller's buffer.
  EXPECT_NE(parsed->line_index.text().data(), text.data());
  // One line for each of the 40,000 members and one for each brace.
  EXPECT_EQ(parsed->line_index.index().line_count(), 40002u);
  const JsonObjectRef object = parsed->root->as_object();
  ASSERT_EQ(object.size(), 40000u);
  for (int i = 0; i < 40000; ++i) {
    const JsonNodeRef value = object.get(key_of(i));
    ASSERT_TRUE(value) << i;
    ASSERT_EQ(value.as_array()[0].as_number()->integer_value(), i);
  }
  EXPECT_FALSE(object.get(key_of(40000)));
  // The common prefix alone is no key.
  EXPECT_FALSE(object.get(padding));
  const JsonMemberRef last = object[39999];
  // Key spans include both quotes, hence the start moved by one and the length cut by two.
  EXPECT_EQ(text.substr(last.key_span().start + 1, last.key_span().length() - 2), key_of(39999));
  for (int repeated : {0, 20000, 39999}) {
    // Removes the final line feed and brace, then adds the repeat as one more member.
    const std::string with_repeat = text.substr(0, text.size() - 2) + ",\n\"" + key_of(repeated) + "\": 0}";
    EXPECT_EQ(error_of(with_repeat), "Duplicate key: " + key_of(repeated));
  }
}

// Arrays and objects count against the same limit: 128 levels around a value parse, and one more
// pair fails. The small stack shows that the permitted depth fits in it.
TEST(JsonParser, NestingLimit) {
  test_support::run_on_small_stack([] {
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"a\":", "}"}}) {
      std::string deep;
      for (int i = 0; i < 128; ++i) deep += open;
      deep += "1";
      for (int i = 0; i < 128; ++i) deep += close;
      EXPECT_TRUE(parse_json(deep)) << open;
      EXPECT_EQ(error_of(std::string(open) + deep + close), "Maximum nesting depth (128) exceeded") << open;
    }
    // A megabyte of brackets fails at the limit without exhausting the stack.
    EXPECT_EQ(error_of(std::string(1 << 20, '[')), "Maximum nesting depth (128) exceeded");
  });
}

TEST(JsonParser, SharedHandlesKeepTheTreeAlive) {
  // Declared outside the block so that it outlives the parse result. A plain ref to the member
  // would dangle after the block; the handle from share() keeps the storage it points into.
  JsonValueNode member;
  {
    auto parsed = parse_json("{\"a\":[\"kept\"]}");
    ASSERT_TRUE(parsed);
    member = parsed->root.share(parsed->root->as_object().get("a"));
  }
  EXPECT_EQ(member->as_array()[0].as_string(), "kept");
}

// Storage of released trees serves later parses; a tree still held must
// never share it with a newer one.
TEST(JsonParser, LiveTreesKeepTheirNodesWhileOthersComeAndGo) {
  const auto text_of = [](char letter) {
    std::string text = "[";
    for (int i = 0; i < 2000; ++i) text += std::string(i == 0 ? "" : ",") + "\"" + std::string(20, letter) + "\"";
    return text + "]";
  };
  auto first = parse_json(text_of('a'));
  ASSERT_TRUE(first);
  // Both trees are released at the end of their own statement, which leaves their storage free for
  // the parse of the d text while the first tree is still held.
  for (char letter : {'b', 'c'}) ASSERT_TRUE(parse_json(text_of(letter)));
  auto last = parse_json(text_of('d'));
  ASSERT_TRUE(last);
  // If the newer parse had taken over storage of the held tree, some of these strings would no
  // longer read as a.
  for (JsonNodeRef item : first->root->as_array()) ASSERT_EQ(item.as_string(), std::string(20, 'a'));
  for (JsonNodeRef item : last->root->as_array()) ASSERT_EQ(item.as_string(), std::string(20, 'd'));
}

TEST(JsonParser, ConversionsAreIndependentCopies) {
  auto parsed = parse_json("{\"k\":1,\"m\":true}");
  ASSERT_TRUE(parsed);
  platform::JsonValue first = json_value_from_node(parsed->root.ref());
  platform::JsonValue second = json_value_from_node(parsed->root.ref());
  // Replaces the value in the first copy only. The key keeps its place, and the second copy, made
  // from the same node, must still show 1.
  first.as_object().insert("k", 2);
  EXPECT_EQ(platform::json_display_text(second), "{\"k\": 1, \"m\": true}");
  EXPECT_EQ(platform::json_display_text(first), "{\"k\": 2, \"m\": true}");
}

}  // namespace
}  // namespace varno::json
