#pragma once
// Reading the test data: a whole file as bytes, and the data directory that
// CTest names in VARNO_TEST_DATA.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace varno::test_support {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Empty when the variable is not set.
inline std::filesystem::path test_data_directory() {
  const char* data = std::getenv("VARNO_TEST_DATA");
  return data == nullptr ? std::filesystem::path() : std::filesystem::path(data);
}

}  // namespace varno::test_support
