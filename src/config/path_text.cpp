/*
 * Splits paths into components and joins them again, purely on text and without looking at the
 * file system. `path_components` does the splitting for the other functions, which then inspect,
 * compare or drop whole components. Joined results are therefore tidied, with repeated and
 * trailing separators gone, but ".." is kept as an ordinary component.
 */
#include "config/path_text.hpp"

namespace varno::config {
namespace {

std::string join_components(const std::vector<std::string_view>& components, std::size_t count) {
  std::string text;
  for (std::size_t index = 0; index < count; ++index) {
    const auto& component = components[index];
    // The root component is itself a slash, so no separator follows it: "/", "a", "b" join to
    // "/a/b", not "//a/b".
    if (index > 0 && !(index == 1 && components[0] == "/")) text += '/';
    text += component;
  }
  return text;
}

}  // namespace

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t offset = 0;
  if (!path.empty() && path.front() == '/') {
    components.emplace_back("/");
    offset = 1;
  }
  // After a trailing separator `offset` equals the size; `substr` still accepts that and yields an
  // empty component, which is dropped.
  while (offset <= path.size()) {
    const auto end = std::min(path.find('/', offset), path.size());
    const auto component = path.substr(offset, end - offset);
    // "." counts only as the first component of a relative path.
    const bool keep = !component.empty() && (component != "." || components.empty());
    if (keep) components.emplace_back(component);
    offset = end + 1;
  }
  return components;
}

std::optional<std::string> parent_path_text(std::string_view path) {
  const auto components = path_components(path);
  if (components.empty() || (components.size() == 1 && components[0] == "/")) return std::nullopt;
  // "/a" leaves the root "/", and the bare name "a" leaves no components and so an empty text.
  return join_components(components, components.size() - 1);
}

std::optional<std::filesystem::path> parent_path(const std::filesystem::path& path) {
  auto parent = parent_path_text(path.native());
  if (!parent) return std::nullopt;
  return std::filesystem::path(std::move(*parent));
}

std::optional<std::string> file_name(const std::filesystem::path& path) {
  const auto components = path_components(path.native());
  if (components.empty()) return std::nullopt;
  const auto& last = components.back();
  if (last == "/" || last == "." || last == "..") return std::nullopt;
  return std::string(last);
}

std::optional<std::string> strip_path_prefix(std::string_view path, std::string_view base) {
  auto path_parts = path_components(path);
  const auto base_parts = path_components(base);
  if (base_parts.size() > path_parts.size()) return std::nullopt;
  // Comparing whole components keeps "/ab/c" from counting as inside "/a", which a plain text
  // prefix test would allow. Equal paths leave nothing over and give an empty text, not none.
  for (std::size_t index = 0; index < base_parts.size(); ++index) {
    if (path_parts[index] != base_parts[index]) return std::nullopt;
  }
  path_parts.erase(path_parts.begin(), path_parts.begin() + static_cast<std::ptrdiff_t>(base_parts.size()));
  return join_components(path_parts, path_parts.size());
}

}  // namespace varno::config
