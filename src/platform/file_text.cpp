#include "platform/file_text.hpp"

#include <sys/stat.h>

#include "platform/file_system.hpp"
#include "platform/unicode.hpp"

namespace varno::platform {

bool names_regular_file(const std::filesystem::path& path) {
  if (path.native().find('\0') != std::string::npos) return false;
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Read through read_regular_file, so a path swapped for a FIFO after the check
// never blocks, and a read error is a value rather than an exception.
std::optional<std::string> read_text_file(const std::filesystem::path& path) {
  FileContent content = read_regular_file(path.native());
  if (content.status != FileContent::Status::Read || !is_valid_utf8(content.text)) return std::nullopt;
  return std::move(content.text);
}

}  // namespace varno::platform
