#pragma once
// The few file-system calls the configuration search and its cache make. They
// never block on what is not a regular file (a FIFO or a device at a
// configuration path would otherwise hang the calling thread in `open`), and
// they report a failure as a value: an error number the caller turns into its
// own message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varno::platform {

struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;  // below 1,000,000,000

  friend bool operator==(const FileTime&, const FileTime&) = default;
};

// The modification time of the file or directory at `path` (symbolic links
// followed); none when it cannot be examined, or the system gives nanoseconds
// out of range.
std::optional<FileTime> file_modified_time(std::string_view path);

// The same, only for a directory.
std::optional<FileTime> directory_modified_time(std::string_view path);

// The whole content of the regular file at `path`.
struct FileContent {
  enum class Status : std::uint8_t {
    Absent,      // nothing there, or not a regular file (directory, FIFO, device ...)
    Unreadable,  // a regular file that cannot be opened or read: see `error`
    Read,
  };
  Status status = Status::Absent;
  std::string text;    // for Read
  int error = 0;       // for Unreadable: the system's error number
  // For Read: taken from the open file before its bytes; none when the system
  // gives nanoseconds out of range.
  std::optional<FileTime> modified;
};

// Opens without blocking and examines the opened descriptor, so the file that
// was checked is the file that is read. A path the system cannot take (one
// holding NUL, or longer than the system's path limit) names no file.
FileContent read_regular_file(std::string_view path);

// The system's text for an error number, such as "Permission denied".
std::string system_error_text(int error);

}  // namespace varno::platform
