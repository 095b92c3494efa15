#include "platform/file_text.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/unicode.hpp"

namespace varno::platform {

bool names_regular_file(const std::filesystem::path& path) {
  if (path.native().find('\0') != std::string::npos) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad() || !is_valid_utf8(text)) return std::nullopt;
  return text;
}

}  // namespace varno::platform
