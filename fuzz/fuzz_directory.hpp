#pragma once
// The temporary directory a fuzz target writes its schema files to: made
// once per process, on first use.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace varno::fuzzing {

inline const std::filesystem::path& fuzz_directory() {
  static const std::filesystem::path path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "varno-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return path;
}

}  // namespace varno::fuzzing
