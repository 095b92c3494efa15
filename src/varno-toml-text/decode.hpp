#pragma once
// Decoding and checking the bodies of TOML string and key tokens. A body that
// holds no backslash is only checked and comes back as a view of the input, so
// the common case allocates nothing. Every version-dependent rule asks only
// whether the version is v1.0.0.

#include <string_view>

#include "varno-text/toml_version.hpp"
#include "varno-toml-text/decoded_text.hpp"

namespace varno::toml_text {

// Resolves the escapes and line-ending backslashes of a basic-string body (the
// text between the quotes). The first error ends decoding.
DecodedText unescape_basic_string(std::string_view body, text::TomlVersion version, bool multi_line);

// Takes the whole MULTI_LINE_BASIC_STRING token: strips the three quotes at each
// end and one newline (LF or CR LF) right after the opening ones, then decodes
// the rest as a multi-line body.
DecodedText unescape_multi_line_basic_string(std::string_view token, text::TomlVersion version);

// Given a complete LITERAL_STRING token, answers the text inside its quotes as
// a view, or InvalidControlCharacter.
DecodedText check_literal_string(std::string_view token);

// Takes the whole MULTI_LINE_LITERAL_STRING token: strips the delimiters and the
// first newline as for multi-line basic strings, then checks the rest.
DecodedText check_multi_line_literal_string(std::string_view token);

// Checks the characters of a string body that needs no decoding: a view of the
// text, or InvalidLineBreak / InvalidControlCharacter.
DecodedText check_string_chars(std::string_view text, bool multi_line);

// Checks a BARE_KEY token: a view of the text, or BareKeyContainsPlus /
// UnicodeKeyBeforeV1_1.
DecodedText check_bare_key(std::string_view text, text::TomlVersion version);

}  // namespace varno::toml_text
