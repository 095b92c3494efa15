/*
 * Checks how the text of TOML string and key tokens is decoded, and where the result lives. A pool
 * is built once per tape and TOML version and holds the decoded bytes of strings with escapes,
 * while text that needs no decoding is a view of the source. Tokens are then asked for by their
 * tape index, and a failure is kept for the one token it concerns. Further tests go around the
 * pool, to the single-token decoder, the shortcut for plain bare keys, and the helpers that read
 * and compare whole dotted keys.
 */
#include "varno-ast-syntax/decoded_text_pool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/internal_error.hpp"
#include "syntax_fixture.hpp"
#include "varno-toml-text/decode.hpp"

namespace varno::ast {
namespace {

using testing::parse_text;
using text::TomlVersion;
using toml_text::TomlTextError;

// A text view lies inside the source (no copy) or inside the pool's buffer.
bool views_into(std::string_view text, std::string_view buffer) {
  // Compares addresses and not contents, so an equal copy elsewhere does not pass. An empty view
  // at the very end of the buffer does.
  return text.data() >= buffer.data() && text.data() + text.size() <= buffer.data() + buffer.size();
}

TEST(DecodedTextPool, WithoutEscapesIsEmptyAndTextsViewTheSource) {
  const auto doc = parse_text("a = \"plain é\"\n'b' = 'lit'\nc = \"\"\"multi\"\"\"\n");
  const DecodedTextPool pool = DecodedTextPool::build(doc.tape(), TomlVersion::V1_0_0);
  EXPECT_TRUE(pool.escaped_entries().empty());
  EXPECT_TRUE(pool.text().empty());
  for (std::uint32_t token = 0; token < doc.tape().size(); ++token) {
    const SyntaxKind kind = doc.tape().kind(token);
    // Nodes and tokens share their kinds on the tape, so the kind alone would let the node around
    // a string through.
    if (!doc.tape().entry(token).is_token()) continue;
    if (kind != SyntaxKind::BASIC_STRING && kind != SyntaxKind::LITERAL_STRING &&
        kind != SyntaxKind::MULTI_LINE_BASIC_STRING && kind != SyntaxKind::BARE_KEY) {
      continue;
    }
    const auto decoded = pool.token_text(doc.tape(), token);
    ASSERT_TRUE(decoded.is_view());
    EXPECT_TRUE(views_into(decoded.text(), doc.tape().source()));
  }
  EXPECT_EQ(pool.token_text(doc.tape(), doc.find_token(SyntaxKind::BASIC_STRING)).text(), "plain é");
  // Number 1 because the key 'b' is itself a literal string and takes number 0.
  EXPECT_EQ(pool.token_text(doc.tape(), doc.find_token(SyntaxKind::LITERAL_STRING, 1)).text(), "lit");
}

TEST(DecodedTextPool, ControlCharactersAreFoundAnywhereInAString) {
  // Long bodies are read several bytes at a time: a control character is
  // refused at any place in a basic or a literal string, while tabs, UTF-8
  // text and the bytes around the control range are kept.
  const struct {
    // A std::string and not a C string, since one body holds a nul that would cut it short.
    std::string body;
    bool refused;
  } cases[] = {
      {"tabs\tin a long\tstring body", false},
      {"caf\xC3\xA9 na\xC3\xAFve, and \x7E\x20 edges", false},
      {"", false},
      {std::string("a long body, a nul") + '\0' + " in its third word", true},
      {"1234567\x1F in the first word", true},
      {"a long body with a bell at its end\x07", true},
      {"a long body, then \x7F delete", true},
      {"\x01", true},
  };
  // Bodies sit at the edges of the permitted range: 0x20 and 0x7E are kept, 0x1F and 0x7F refused.
  // The offending byte also moves between the start, the eighth place, the middle and the end, so
  // a check that skips a part of a word or the tail shows up.
  for (const auto& c : cases) {
    for (const char quote : {'"', '\''}) {
      const std::string source = std::string("a = ") + quote + c.body + quote + "\n";
      const auto doc = parse_text(source);
      const SyntaxKind kind = quote == '"' ? SyntaxKind::BASIC_STRING : SyntaxKind::LITERAL_STRING;
      const auto decoded = decode_token_text(doc.tape(), doc.find_token(kind), TomlVersion::V1_0_0);
      if (c.refused) {
        ASSERT_TRUE(decoded.has_error()) << source;
        EXPECT_EQ(decoded.error(), TomlTextError::InvalidControlCharacter) << source;
      } else {
        ASSERT_TRUE(decoded.is_view()) << source;
        EXPECT_EQ(decoded.text(), c.body) << source;
      }
    }
  }
  // Called directly because a raw newline cannot stand inside a one-line TOML string, so no parsed
  // token would bring one here. Tabs pass, and a single newline among them is refused.
  EXPECT_TRUE(toml_text::check_string_chars("\t\t\t\t\t\t\t\t\t", false));
  EXPECT_FALSE(toml_text::check_string_chars("\t\t\t\t\t\t\t\n\t", false));
}

TEST(DecodedTextPool, EscapedStringsTakeConsecutiveRangesAndErrorsStayPerToken) {
  // The first three strings have escapes and the fourth has none. In the third, the newline after
  // the opening quotes is dropped and the backslash at the line end removes the break and the
  // indent before z.
  const auto doc = parse_text("a = \"x\\ty\"\nb = \"bad \\q\"\nc = \"\"\"\n\\u00e9\\\n  z\"\"\"\nd = \"ok\"\n");
  const DecodedTextPool pool = DecodedTextPool::build(doc.tape(), TomlVersion::V1_0_0);
  ASSERT_EQ(pool.escaped_entries().size(), 3u);
  // The decoded texts stand back to back with no separator: "x\ty" takes bytes 0 to 3 and "éz",
  // with its two-byte é, the next three.
  EXPECT_EQ(pool.text(), "x\tyéz");
  ASSERT_EQ(pool.ranges().size(), 3u);
  EXPECT_EQ(pool.ranges()[0].start, 0u);
  EXPECT_EQ(pool.ranges()[0].end, 3u);
  EXPECT_EQ(pool.ranges()[1].start, DecodedTextPool::kErrorMarker.start);
  // The failed string adds no bytes, so the third range starts where the first ended.
  EXPECT_EQ(pool.ranges()[2].start, 3u);
  ASSERT_EQ(pool.errors().size(), 1u);
  // The position counts among the escaped strings, not among the tape's entries: the bad string is
  // the second of them.
  EXPECT_EQ(pool.errors()[0].position, 1u);

  const auto& tape = doc.tape();
  const auto first = pool.token_text(tape, doc.find_token(SyntaxKind::BASIC_STRING, 0));
  EXPECT_EQ(first.text(), "x\ty");
  EXPECT_TRUE(views_into(first.text(), pool.text()));
  EXPECT_EQ(pool.token_text(tape, doc.find_token(SyntaxKind::BASIC_STRING, 1)).error(),
            TomlTextError::InvalidEscapeSequence);
  EXPECT_EQ(pool.token_text(tape, doc.find_token(SyntaxKind::MULTI_LINE_BASIC_STRING)).text(), "éz");
  // This string has no range in the pool, yet the same call serves it.
  EXPECT_EQ(pool.token_text(tape, doc.find_token(SyntaxKind::BASIC_STRING, 2)).text(), "ok");
}

TEST(DecodedTextPool, TheVersionDecidesEscapesAndBareKeys) {
  const auto doc = parse_text("é = \"\\e\"\n");
  const std::uint32_t string = doc.find_token(SyntaxKind::BASIC_STRING);
  const std::uint32_t key = doc.find_token(SyntaxKind::BARE_KEY);
  // Two pools over one tape: the version given to build decides, and asking for a token later
  // takes none. It governs the bare key too, although that has no escape.
  const DecodedTextPool v1_0 = DecodedTextPool::build(doc.tape(), TomlVersion::V1_0_0);
  const DecodedTextPool v1_1 = DecodedTextPool::build(doc.tape(), TomlVersion::V1_1_0);
  EXPECT_EQ(v1_0.token_text(doc.tape(), string).error(), TomlTextError::EscapeEBeforeV1_1);
  EXPECT_EQ(v1_1.token_text(doc.tape(), string).text(), "\x1B");
  EXPECT_EQ(v1_0.token_text(doc.tape(), key).error(), TomlTextError::UnicodeKeyBeforeV1_1);
  EXPECT_EQ(v1_1.token_text(doc.tape(), key).text(), "é");
  EXPECT_EQ(v1_0.version(), TomlVersion::V1_0_0);
}

TEST(DecodedTextPool, BareKeysOfPlainBytesViewTheSourceUnderEveryVersion) {
  // The accented key begins with a long plain stretch, so a check that stops after the first bytes
  // would wrongly accept it under v1.0.0.
  const auto doc = parse_text("Plain-key_09 = 1\nlong-plain-prefix-caf\xC3\xA9 = 2\n");
  const std::uint32_t plain = doc.find_token(SyntaxKind::BARE_KEY, 0);
  const std::uint32_t accented = doc.find_token(SyntaxKind::BARE_KEY, 1);
  for (const TomlVersion version : {TomlVersion::V1_0_0, TomlVersion::V1_1_0}) {
    const auto decoded = decode_token_text(doc.tape(), plain, version);
    ASSERT_TRUE(decoded.is_view());
    EXPECT_EQ(decoded.text(), "Plain-key_09");
    EXPECT_TRUE(views_into(decoded.text(), doc.tape().source()));
  }
  // A byte past the plain ones still decides.
  EXPECT_EQ(decode_token_text(doc.tape(), accented, TomlVersion::V1_0_0).error(), TomlTextError::UnicodeKeyBeforeV1_1);
  EXPECT_EQ(decode_token_text(doc.tape(), accented, TomlVersion::V1_1_0).text(), "long-plain-prefix-caf\xC3\xA9");
}

// The readers that skip decoding for a plain bare key must get what decoding
// gives: every byte the shortcut takes is its own text under every version,
// and the bytes the decoder reports or that differ by version are left to it.
TEST(DecodedTextPool, PlainBareKeysAreOnlyThoseTheDecoderTakesAsThemselves) {
  const auto doc = parse_text("key = 1\n'quoted' = 2\n");
  const std::uint32_t bare = doc.find_token(SyntaxKind::BARE_KEY);
  const std::uint32_t quoted = doc.find_token(SyntaxKind::LITERAL_STRING);
  std::string plain_bytes;
  // An int, because an unsigned char would wrap from 255 to 0 and never end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text = std::string("k") + static_cast<char>(byte) + "k";
    // The text is passed apart from the token, so one bare key token can stand for every
    // candidate. Placing the byte between two letters keeps the text from being empty or starting
    // with it.
    if (!is_plain_bare_key(doc.tape(), bare, text)) continue;
    plain_bytes += static_cast<char>(byte);
    for (const TomlVersion version : {TomlVersion::V1_0_0, TomlVersion::V1_1_0}) {
      EXPECT_EQ(toml_text::check_bare_key(text, version), toml_text::DecodedText::view(text)) << byte;
    }
  }
  // Bytes are gathered in rising order, so this is the exact accepted set in ASCII order and a
  // byte more or less fails.
  EXPECT_EQ(plain_bytes, "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
  EXPECT_FALSE(is_plain_bare_key(doc.tape(), bare, ""));
  // All of these bytes are plain, so it is the kind of the token that refuses the shortcut.
  EXPECT_FALSE(is_plain_bare_key(doc.tape(), quoted, "quoted"));
}

TEST(NodeTexts, KeyTextsAndTheirFallbacks) {
  const auto doc = parse_text("a.\"b c\".'d' = 1\n\"bad\\q\" = 2\n[t]\n");
  const auto& tape = doc.tape();
  const std::uint32_t first_pair = doc.find(SyntaxKind::KEY_VALUE, 0);
  EXPECT_EQ(collect_key_texts(tape, first_pair, TomlVersion::V1_0_0),
            (std::vector<std::string>{"a", "b c", "d"}));
  // A group has no keys of its own, which gives none and not an empty list.
  EXPECT_EQ(collect_key_texts(tape, doc.find(SyntaxKind::KEY_VALUE_GROUP), TomlVersion::V1_0_0), std::nullopt);

  // An undecodable key shows its raw text, quotes included.
  const std::uint32_t bad = doc.find(SyntaxKind::BASIC_STRING, 1);
  EXPECT_TRUE(text_node_text(tape, bad, TomlVersion::V1_0_0).has_error());
  EXPECT_EQ(key_text_to_string(tape, bad, TomlVersion::V1_0_0), "\"bad\\q\"");
  // A node reads the token of its own kind.
  EXPECT_EQ(text_node_text(tape, doc.find(SyntaxKind::LITERAL_STRING), TomlVersion::V1_0_0).text(), "d");
  EXPECT_EQ(text_node_token(tape, doc.find(SyntaxKind::LITERAL_STRING)), doc.find_token(SyntaxKind::LITERAL_STRING));
  // Asking for the text of a token that carries none is a mistake of the caller and throws, unlike
  // bad TOML text, which comes back as an error value.
  EXPECT_THROW(decode_token_text(tape, doc.find_token(SyntaxKind::EQUAL), TomlVersion::V1_0_0),
               platform::InternalError);
}

// Two dotted keys as written in TOML, and the results expected when their decoded parts are
// compared.
struct KeysCase {
  const char* first;
  const char* second;
  // Whether the parts of second open first. The order matters: a.b opens a.b.c, but not the other
  // way round.
  bool prefix_eq;
  bool eq;
};

TEST(NodeTexts, KeysComparedByTheirDecodedTexts) {
  const std::vector<KeysCase> cases{
      {"a.b.c", "a.b", true, false},
      {"a.b", "a.b.c", false, false},
      {"a", "a", true, true},
      {"a", "\"a\"", true, true},
      {"'a'.b", "\"\\u0061\".\"b\"", true, true},
      {"a.b", "a.c", false, false},
      {"\"\\q\"", "\"\\q\"", false, false},  // a key that does not decode equals no key
      {"é", "\"é\"", true, true},           // decoded under v1.1.0 whatever the version in force
  };
  for (const KeysCase& c : cases) {
    const auto first = parse_text(std::string(c.first) + " = 1\n");
    const auto second = parse_text(std::string("[") + c.second + "]\n");
    const Keys a(first.tape(), first.find(SyntaxKind::KEYS));
    const Keys b(second.tape(), second.find(SyntaxKind::KEYS));
    EXPECT_EQ(keys_text_prefix_eq(a, b), c.prefix_eq) << c.first << " / " << c.second;
    EXPECT_EQ(keys_text_eq(a, b), c.eq) << c.first << " / " << c.second;
  }
}

}  // namespace
}  // namespace varno::ast
