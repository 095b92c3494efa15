#pragma once
// Display forms of texts as TOML keys and basic strings, used in messages and
// accessor paths. They are for showing, not for writing documents: the escape
// set includes forms (\0, \a, \v) that decoding does not accept.

#include <string>
#include <string_view>

namespace varno::toml_text {

// The key as it is shown: "${name}" placeholders unchanged, plain words bare,
// everything else (empty, dotted, blanks, non-ASCII, "+") as a basic string.
std::string to_key_text(std::string_view key);

// The text in double quotes with control characters, quotes and backslashes
// escaped.
std::string to_basic_string(std::string_view text);

}  // namespace varno::toml_text
