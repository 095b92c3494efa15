#pragma once
// Lexical path rules of the configuration search and the override matching, on
// "/"-separated paths. Components are what lies between separators; repeated
// separators and "." components after the first are dropped, so "a//b/./c/" has
// the components a, b and c.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varno::config {

// The components of `path`, as views into it; a leading "/" is a component of
// its own.
std::vector<std::string_view> path_components(std::string_view path);

// The text of parent_path.
std::optional<std::string> parent_path_text(std::string_view path);

// The path without its last component. None for a root or the empty path; a bare
// name's parent is the empty path, which stands for the current directory.
std::optional<std::filesystem::path> parent_path(const std::filesystem::path& path);

// The last component, unless it is a root, "." or "..".
std::optional<std::string> file_name(const std::filesystem::path& path);

// `path` without the components of `base`, joined by "/"; none when the base's
// components are not the first components of the path.
std::optional<std::string> strip_path_prefix(std::string_view path, std::string_view base);

}  // namespace varno::config
