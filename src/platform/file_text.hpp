#pragma once
// Whole-file reads of UTF-8 texts, on the calling thread.

#include <filesystem>
#include <optional>
#include <string>

namespace varno::platform {

// True when the path names a regular file, symbolic links followed. A path with a
// NUL byte names no file: the system calls would act on the part before it.
bool names_regular_file(const std::filesystem::path& path);

// The file's text; none when it cannot be read or is not valid UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

}  // namespace varno::platform
