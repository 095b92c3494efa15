#include "platform/file_system.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varno::platform {
namespace {

// The path as the system takes it, or none when it would act on another file
// (a NUL cuts it short) or refuse it as too long.
std::optional<std::string> system_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos || path.size() >= PATH_MAX) return std::nullopt;
  return std::string(path);
}

std::optional<FileTime> time_of(const struct stat& status) {
  if (status.st_mtim.tv_nsec < 0 || status.st_mtim.tv_nsec >= 1'000'000'000) return std::nullopt;
  return FileTime{static_cast<std::int64_t>(status.st_mtim.tv_sec),
                  static_cast<std::uint32_t>(status.st_mtim.tv_nsec)};
}

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(descriptor_); }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

FileContent unreadable(int error) {
  FileContent content;
  content.status = FileContent::Status::Unreadable;
  content.error = error;
  return content;
}

}  // namespace

std::optional<FileTime> file_modified_time(std::string_view path) {
  const auto text = system_path(path);
  struct stat status {};
  if (!text || ::stat(text->c_str(), &status) != 0) return std::nullopt;
  return time_of(status);
}

std::optional<FileTime> directory_modified_time(std::string_view path) {
  const auto text = system_path(path);
  struct stat status {};
  if (!text || ::stat(text->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  return time_of(status);
}

FileContent read_regular_file(std::string_view path) {
  const auto text = system_path(path);
  if (!text) return {};
  const int opened = ::open(text->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) {
    const int error = errno;
    // A regular file that cannot be opened (no permission) exists all the
    // same; `stat` never opens, so it cannot block either.
    struct stat status {};
    if (::stat(text->c_str(), &status) == 0 && S_ISREG(status.st_mode)) return unreadable(error);
    return {};
  }
  const Descriptor file(opened);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return unreadable(errno);
  if (!S_ISREG(status.st_mode)) return {};

  FileContent content;
  content.modified = time_of(status);
  // The size is only a hint: files under /proc report 0 and still have bytes.
  if (status.st_size > 0) content.text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return unreadable(errno);
    }
    content.text.append(buffer, static_cast<std::size_t>(count));
  }
  content.status = FileContent::Status::Read;
  return content;
}

std::string system_error_text(int error) {
  char buffer[256];
  // The GNU form returns the text, which may or may not be in `buffer`.
  return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace varno::platform
