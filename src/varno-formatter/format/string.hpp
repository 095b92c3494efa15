#pragma once
// Quote conversion of one-line strings and quoted keys.

#include <string>
#include <string_view>

namespace varno::format {

// The token text (quotes included) between `quote` characters instead of its
// own. The text comes back unchanged when it holds a backslash (so an escape is
// never reinterpreted, and a literal backslash never becomes an escape) or the
// target quote itself.
std::string requote_string(std::string_view token, char quote);
// Whether `requote_string` changes the token.
bool requotes(std::string_view token, char quote);

}  // namespace varno::format
