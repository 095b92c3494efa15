#pragma once
// UTF-8 checks on texts that come from the file system or the caller.

#include <string>
#include <string_view>

namespace varno::config {

bool is_valid_utf8(std::string_view bytes);

// The text with each byte that does not start a well-formed character replaced
// by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

}  // namespace varno::config
