#include "config/messages.hpp"

#include <gtest/gtest.h>

#include <array>

#include "config/config_descriptors.hpp"
#include "config/value_description.hpp"

namespace varno::config {
namespace {

TEST(Messages, NameListsByCount) {
  constexpr std::array<std::string_view, 3> names = {"off", "warn", "error"};
  EXPECT_EQ(name_list(std::span(names).first(1)), "`off`");
  EXPECT_EQ(name_list(std::span(names).first(2)), "`off` or `warn`");
  EXPECT_EQ(name_list(names), "one of `off`, `warn`, `error`");
  EXPECT_EQ(unknown_field_message("x", {}), "unknown field `x`, there are no fields");
  EXPECT_EQ(unknown_field_message("rule", kRecordKeys<FormatOptions>),
            "unknown field `rule`, expected `rules`");
}

TEST(Messages, RecordTexts) {
  EXPECT_EQ(record_kind_text("FilesOptions"), "struct FilesOptions");
  EXPECT_EQ(record_length_text("Config", kFieldCount<Config>), "struct Config with 9 elements");
  EXPECT_EQ(record_length_text("LspHover", 1), "struct LspHover with 1 element");
  EXPECT_EQ(record_length_text("LspOptions", kFieldCount<LspOptions>),
            "struct LspOptions with 11 elements");
  EXPECT_EQ(record_length_text("FormatRules", kFieldCount<FormatRules>),
            "struct FormatRules with 20 elements");
}

TEST(Messages, EnumerationTextsFollowTheVersionTable) {
  EXPECT_EQ(unknown_variant_message("V1.0.0", enum_names<TomlVersion>()),
            "unknown variant `V1.0.0`, expected one of `v1.0.0`, `v1.1.0-preview`, `v1.1.0`");
  EXPECT_EQ(unknown_variant_message("tabs", enum_names<IndentStyle>()),
            "unknown variant `tabs`, expected `space` or `tab`");
}

TEST(ValueDescription, StringsQuoteAndEscapeUnprintableCharacters) {
  EXPECT_EQ(describe_string("a\"b\\c"), R"(string "a\"b\\c")");
  EXPECT_EQ(describe_string(std::string("\0\t\r\n", 4)), R"(string "\0\t\r\n")");
  // U+0007 control, U+00A0 no-break space, U+0301 combining, U+200B format,
  // U+2028 line separator; é and 日 stay as they are.
  EXPECT_EQ(describe_string("\x07\xc2\xa0\xcc\x81\xe2\x80\x8b\xe2\x80\xa8 é日"),
            R"(string "\u{7}\u{a0}\u{301}\u{200b}\u{2028} é日")");
}

}  // namespace
}  // namespace varno::config
